#pragma once
// The front-end's shader sources. They stay within GLSL ES 3.00 so that a phone build can use
// them as they are; only the first lines differ between the desktop's GLSL 3.30 core and ES.
//
//   scene:  3D triangles (position, normal, uv, colour) lit per vertex by an ambient term and
//           three warm point lights (or unlit, for shadows, flames and sparks), textured and
//           tinted per fragment. Lighting per vertex keeps the software rasteriser's per-pixel
//           work to one texture read; surfaces are divided finely enough for it to look right.
//           The variant that may discard drops nearly transparent fragments (textures with
//           alpha, soft shadows, sparks); the opaque one never discards, which lets the depth
//           test run before shading.
//   figure: the fortune-teller's skinned mesh (gl/figure_shaders.cpp): vertices moved by up to
//           four of figure_bone_count bone matrices, lit per fragment by the scene's lights
//           with a rim light from behind, skin, cloth and metal told apart by a material per
//           vertex, and the painted face with its living eyes (irises that turn, lids that blink).
//   ui:     2D quads in drawable pixels with rounded corners (or a ring, for the focus) cut by a
//           distance function; textured with RGBA images or with glyph coverage.

#include <string>

namespace fe::gl {

enum class ShaderDialect { desktop_330, es_300 };
enum class ShaderStage { vertex, fragment };
/// The default float precision of an ES fragment shader (desktop GLSL has no such thing).
enum class FloatPrecision { medium, high };

/// The first lines of every shader of the front-end: the version line of `dialect`, an ES
/// fragment shader's default precision, and the counts the sources size their arrays by
/// (LIGHT_COUNT, BONE_COUNT).
std::string glsl_preamble(ShaderDialect dialect, ShaderStage stage, FloatPrecision precision = FloatPrecision::medium);
/// The scene's light uniforms, as the scene and the figure shaders both declare them.
extern const char* const scene_lights_glsl;

std::string scene_vertex_shader(ShaderDialect dialect);
std::string scene_fragment_shader(ShaderDialect dialect, bool may_discard);
std::string ui_vertex_shader(ShaderDialect dialect);
std::string ui_fragment_shader(ShaderDialect dialect);

/// How many point lights the scene shader takes.
inline constexpr int scene_light_count = 3;

std::string figure_vertex_shader(ShaderDialect dialect);
/// The face's triangles have the face texture painted over them, and the eyes; the rest of her
/// has neither, and its shader leaves them out (a software renderer runs both sides of a branch).
enum class FigurePart { face, body };
std::string figure_fragment_shader(ShaderDialect dialect, FigurePart part);

/// How many bones the figure shader takes.
inline constexpr int figure_bone_count = 40;

}  // namespace fe::gl
