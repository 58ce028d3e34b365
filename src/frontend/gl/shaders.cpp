/*
 * Assembles GLSL source text and makes no GL calls. Each shader is a preamble with the version
 * line and array sizes, followed by a fixed body; the scene's vertex shader has the shared light
 * uniforms in between. Within a pair, the `v_` outputs of the vertex body must match the fragment
 * body's inputs in name and type, and the attribute locations must match the vertex layout set up
 * for drawing.
 */
#include "frontend/gl/shaders.h"

#include <string>

namespace fe::gl {

// The result has to come first in a shader, because GLSL allows nothing but blanks and comments
// before the version line.
std::string glsl_preamble(ShaderDialect dialect, ShaderStage stage, FloatPrecision precision) {
    std::string text = dialect == ShaderDialect::es_300 ? "#version 300 es\n" : "#version 330 core\n";
    // ES gives floats no default precision in fragment shaders, so a body that declares plain
    // floats would not compile without this line. Vertex shaders have a default.
    if (dialect == ShaderDialect::es_300 && stage == ShaderStage::fragment)
        text += precision == FloatPrecision::high ? "precision highp float;\n" : "precision mediump float;\n";
    // Taken from the C++ constants, so that shader arrays and the code filling them share one
    // size.
    text += "#define LIGHT_COUNT " + std::to_string(scene_light_count) + "\n";
    text += "#define BONE_COUNT " + std::to_string(figure_bone_count) + "\n";
    return text;
}

// Sizes its arrays by LIGHT_COUNT, so it must come after the preamble.
const char* const scene_lights_glsl = R"(
uniform vec3 u_ambient;
uniform vec3 u_light_position[LIGHT_COUNT];
uniform vec3 u_light_color[LIGHT_COUNT];
uniform float u_light_range[LIGHT_COUNT];
)";

namespace {

// Positions are used for lighting as they arrive, so vertices and lights must share one space. At
// half a light's range, `falloff` is 0.5, `window` 0.75 and `attenuation` 0.5625 / 2, about 0.28.
// A surface edge-on to a light still gets 0.25 / 1.25 = 0.2 of it. A vertex with a normal near
// zero has no direction to light, so it takes the ambient term plus 0.6 of the first light.
const char* scene_vertex_body = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;

uniform mat4 u_view_projection;
uniform int u_lit;

out vec2 v_uv;
out vec4 v_color;

void main() {
    vec3 light = vec3(1.0);
    if (u_lit == 1) {
        light = u_ambient;
        float n_length = length(a_normal);
        if (n_length > 0.001) {
            vec3 n = a_normal / n_length;
            for (int i = 0; i < LIGHT_COUNT; ++i) {
                vec3 d = u_light_position[i] - a_position;
                float distance = max(length(d), 0.0001);
                float falloff = distance / u_light_range[i];
                // Inverse-square-like and reaching nothing at the range itself, so that a
                // small light (a candle) lights only a pool around it.
                float window = clamp(1.0 - falloff * falloff, 0.0, 1.0);
                float attenuation = window * window / (1.0 + 4.0 * falloff * falloff);
                // Wrapped diffuse: light creeps a little past the terminator, as in a soft room.
                float diffuse = clamp((dot(n, d / distance) + 0.25) / 1.25, 0.0, 1.0);
                light += u_light_color[i] * diffuse * attenuation;
            }
        } else {
            light += u_light_color[0] * 0.6;
        }
    }
    v_uv = a_uv;
    v_color = vec4(a_color.rgb * light, a_color.a);
    gl_Position = u_view_projection * vec4(a_position, 1.0);
}
)";

// The cut tests alpha after texture, vertex colour and tint are multiplied, so fading the tint
// also drops more fragments. Without MAY_DISCARD nothing reads `u_alpha_cut`, and its location may
// be -1.
const char* scene_fragment_body = R"(
in vec2 v_uv;
in vec4 v_color;

uniform sampler2D u_texture;
uniform vec4 u_tint;
uniform float u_alpha_cut;

layout(location = 0) out vec4 o_color;

void main() {
    vec4 c = texture(u_texture, v_uv) * v_color * u_tint;
#ifdef MAY_DISCARD
    if (c.a < u_alpha_cut) discard;
#endif
    o_color = c;
}
)";

// Positions are pixels with y growing downwards, hence the flipped sign: on an 800 x 600 screen,
// (0, 0) goes to (-1, 1) and (400, 150) to (0, 0.5).
const char* ui_vertex_body = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_shape;
layout(location = 4) in vec4 a_params;

uniform vec2 u_screen;

out vec2 v_uv;
out vec4 v_color;
out vec4 v_shape;
out vec4 v_params;

void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_shape = a_shape;
    v_params = a_params;
    // a_params.w is the depth of a panel that stands in the 3D view (0 for everything else).
    gl_Position = vec4(a_position.x / u_screen.x * 2.0 - 1.0, 1.0 - a_position.y / u_screen.y * 2.0, a_params.w, 1.0);
}
)";

// v_shape: position relative to the rect's centre (xy) and the rect's half size (zw), in pixels.
// v_params: corner radius, ring width (0 fills), texture mode (0 RGBA, 1 glyph coverage), depth.
const char* ui_fragment_body = R"(
in vec2 v_uv;
in vec4 v_color;
in vec4 v_shape;
in vec4 v_params;

uniform sampler2D u_texture;

layout(location = 0) out vec4 o_color;

void main() {
    vec4 texel = texture(u_texture, v_uv);
    vec4 c = v_color;
    if (v_params.z > 0.5) {
        c.a *= texel.r;
    } else {
        c *= texel;
    }
    float radius = v_params.x;
    float ring = v_params.y;
    if (radius > 0.0 || ring > 0.0) {
        vec2 q = abs(v_shape.xy) - (v_shape.zw - vec2(radius));
        float d = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - radius;
        float coverage = clamp(0.5 - d, 0.0, 1.0);
        if (ring > 0.0) coverage *= clamp(d + ring + 0.5, 0.0, 1.0);
        c.a *= coverage;
    }
    if (c.a <= 0.0) discard;
    o_color = c;
}
)";

}  // namespace

std::string scene_vertex_shader(ShaderDialect dialect) {
    return glsl_preamble(dialect, ShaderStage::vertex) + scene_lights_glsl + scene_vertex_body;
}

// The define goes after the version line and before the body, whose `#ifdef` is settled at compile
// time; the two variants are therefore separate programs.
std::string scene_fragment_shader(ShaderDialect dialect, bool may_discard) {
    return glsl_preamble(dialect, ShaderStage::fragment) + (may_discard ? "#define MAY_DISCARD 1\n" : "") +
           scene_fragment_body;
}

std::string ui_vertex_shader(ShaderDialect dialect) {
    return glsl_preamble(dialect, ShaderStage::vertex) + ui_vertex_body;
}
// In the body, `d` is the distance in pixels to the rounded outline, negative inside. With half
// size 50 x 20 and radius 8, the point (50, 0) gives d = 0 and coverage 0.5, and (47, 0) gives d =
// -3 and full coverage. A ring of width 2 brings that second point to 0, which hollows out the
// middle.
std::string ui_fragment_shader(ShaderDialect dialect) {
    return glsl_preamble(dialect, ShaderStage::fragment) + ui_fragment_body;
}

}  // namespace fe::gl
