// The fortune-teller's shaders; see shaders.h.

#include "frontend/gl/shaders.h"

namespace fe::gl {

namespace {

// Her light is worked out at her vertices, as the room's is: her mesh is fine enough that a
// vertex lies every few pixels of her on screen, and each pixel would otherwise be lit once for
// every triangle whose edge passes through it when the frame is multisampled.
const char* figure_vertex_body = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 a_material;
layout(location = 5) in vec4 a_bones;
layout(location = 6) in vec4 a_weights;

uniform mat4 u_view_projection;
uniform mat4 u_bones[BONE_COUNT];
uniform vec3 u_eye;
uniform vec3 u_rim_direction;  // toward the rim light, behind her

out vec2 v_uv;
out vec4 v_color;
out vec4 v_material;
out vec3 v_diffuse;   // the light her colour takes
out vec3 v_specular;  // the highlights over it
out vec3 v_sheen;     // the cloth's sheen, before her colour tints it
out float v_rim;      // how much of the rim light

void main() {
    ivec4 b = ivec4(a_bones * 255.0 + 0.5);
    mat4 skin = u_bones[b.x] * a_weights.x + u_bones[b.y] * a_weights.y + u_bones[b.z] * a_weights.z +
                u_bones[b.w] * a_weights.w;
    vec4 world = skin * vec4(a_position, 1.0);
    vec3 n = normalize(mat3(skin) * a_normal);
    vec3 to_eye = normalize(u_eye - world.xyz);
    float skin_amount = a_material.x, shine = a_material.z, sheen = a_material.w;
    float ndv = max(dot(n, to_eye), 0.0);
    // Soft light from the room, a little more from above than from below.
    vec3 diffuse = u_ambient * (0.75 + 0.25 * n.y);
    vec3 specular = vec3(0.0);
    vec3 lit = vec3(0.0);
    float wrap = mix(0.3, 0.6, skin_amount);
    float gloss = mix(12.0, 70.0, shine);
    float strength = 0.03 + 0.04 * skin_amount + 0.45 * shine * shine;
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        vec3 d = u_light_position[i] - world.xyz;
        float distance = max(length(d), 0.0001);
        vec3 l = d / distance;
        // The candles reach her further than the cloth's own falloff would let them: she is
        // the warm shape the room is lit for.
        float reach = u_light_range[i] < 2.0 ? 1.7 : 1.0;
        float falloff = distance / (u_light_range[i] * reach);
        float window = clamp(1.0 - falloff * falloff, 0.0, 1.0);
        vec3 light = u_light_color[i] * window * window / (1.0 + 4.0 * falloff * falloff);
        float ndl = dot(n, l);
        float wrapped = clamp((ndl + wrap) / (1.0 + wrap), 0.0, 1.0);
        // Skin: light that enters scatters warm just past the terminator.
        float scatter = skin_amount * clamp(1.0 - abs(ndl + 0.1) * 2.5, 0.0, 1.0);
        diffuse += light * (wrapped + scatter * vec3(0.2, 0.07, 0.05));
        lit += light;
        vec3 h = normalize(l + to_eye);
        specular += light * pow(max(dot(n, h), 0.0), gloss) * strength * step(0.0, ndl);
    }
    // Skin keeps its own colour under the candles: part of their orange is taken out of the
    // light it receives (as the eye adapts to a warm room), so it reads as skin, not as copper.
    float grey = dot(diffuse, vec3(0.299, 0.587, 0.114));
    v_diffuse = mix(diffuse, vec3(grey), 0.3 * skin_amount);
    v_specular = specular;
    // Cloth: velvet catches the light along its edges, where the eye grazes it.
    float grazing = 1.0 - ndv;
    v_sheen = sheen * grazing * grazing * sqrt(grazing) * (lit + u_ambient) * 0.6;
    // The rim light behind her outlines shoulders, hair and arms.
    v_rim = grazing * grazing * grazing * clamp(dot(n, u_rim_direction) * 0.7 + 0.3, 0.0, 1.0);
    v_uv = a_uv;
    v_color = a_color;
    v_material = a_material;
    gl_Position = u_view_projection * world;
}
)";

// The eye openings follow the lids' curves that the face was painted with: in half widths of an
// opening, x across it (its outer corner at +1 for `outer` = 1), y up, the upper lid at
// aspect * (1 - x^2) * (1 + 0.18 x) and the lower at -0.75 aspect (1 - x^2).
const char* figure_fragment_body = R"(
in vec2 v_uv;
in vec4 v_color;
in vec4 v_material;
in vec3 v_diffuse;
in vec3 v_specular;
in vec3 v_sheen;
in float v_rim;

uniform sampler2D u_face;
uniform vec3 u_rim_color;
uniform vec4 u_eye_centres;    // both openings' centres in the face texture
uniform vec2 u_eye_size;       // an opening's half width and half height
uniform vec4 u_eyeball;        // the eyeball's tile
uniform vec2 u_look;           // where the irises sit, in half widths
uniform float u_blink;         // 0 open, 1 shut

layout(location = 0) out vec4 o_color;

#if FIGURE_FACE
vec3 eye_over(vec3 face, vec2 uv, vec2 centre) {
    float w = u_eye_size.x;
    vec2 q = (uv - centre) / w;
    q.y = -q.y;
    if (abs(q.x) > 1.0 || abs(q.y) > 1.5) return face;
    float aspect = u_eye_size.y / u_eye_size.x;
    float outer = centre.x > 0.5 ? 1.0 : -1.0;
    float across = 1.0 - q.x * q.x;
    float upper = aspect * across * (1.0 + 0.18 * q.x * outer);
    float lower = -0.75 * aspect * across;
    float lid = mix(upper, lower, u_blink);
    float pixel = max(fwidth(q.y), 1e-4);
    float open = clamp((lid - q.y) / pixel + 0.5, 0.0, 1.0) * clamp((q.y - lower) / pixel + 0.5, 0.0, 1.0);
    // The closing lid: the lid's own skin, from just above the opening, its lashes at its edge.
    float covered = clamp((q.y - lid) / pixel + 0.5, 0.0, 1.0) * clamp((upper - q.y) / pixel + 0.5, 0.0, 1.0);
    vec2 lid_uv = centre + vec2(q.x, -(upper + 0.35 * aspect)) * w;
    vec3 lid_skin = texture(u_face, lid_uv).rgb * 0.93;
    float lash = exp(-pow((q.y - lid) / (0.16 * aspect), 2.0)) * step(0.02, u_blink);
    vec3 c = mix(face, lid_skin, covered);
    c *= 1.0 - 0.75 * lash * max(covered, open);
    vec2 ball = (q - u_look + 1.5) / 3.0;
    vec3 eyeball = texture(u_face, u_eyeball.xy + vec2(ball.x, 1.0 - ball.y) * u_eyeball.zw).rgb;
    eyeball *= mix(0.5, 1.0, smoothstep(0.0, aspect * 0.8, lid - q.y));  // the upper lid's shadow
    return mix(c, eyeball, open);
}
#endif

void main() {
    float skin = v_material.x, painted = v_material.y, shine = v_material.z;
    vec3 base = v_color.rgb;
#if FIGURE_FACE
    if (painted > 0.004) {
        vec3 face = texture(u_face, v_uv).rgb;
        face = eye_over(face, v_uv, u_eye_centres.xy);
        face = eye_over(face, v_uv, u_eye_centres.zw);
        base = mix(base, face, painted);
    }
#endif
    vec3 metal_tint = mix(vec3(1.0), base * 1.6, shine);
    vec3 c = base * v_diffuse + v_specular * metal_tint + v_sheen * (base * 0.6 + 0.25) +
             v_rim * u_rim_color * (0.45 + 0.55 * base + 0.3 * skin);
    o_color = vec4(c, 1.0);
}
)";

}  // namespace

// Skins and lights one vertex, leaving the fragment stage only to combine the sums. Bone indices
// arrive as fractions of 255, and the added 0.5 rounds them: 3/255 becomes 3.5, then 3. The four
// weights are used as given, so they must sum to 1. `wrap` carries light past the terminator, to a
// dot product of -0.3 on cloth and -0.6 on skin. The skin's scatter peaks at -0.1 and is gone at
// 0.3 and -0.5. `step` drops highlights from lights behind the surface. The normal goes through
// the bones' plain 3x3 part, which suits rotation and even scaling, not uneven scaling.
std::string figure_vertex_shader(ShaderDialect dialect) {
    // The order matters: GLSL wants its version line ahead of all other code, and the body uses
    // `BONE_COUNT`, `LIGHT_COUNT`, `u_ambient` and the light arrays without declaring them, so
    // what goes before must supply them. A light with a range under 2 reaches 1.7 times as far.
    // With range 1 at distance 0.85, `falloff` is 0.5, the window 0.75 and its square 0.5625, and
    // dividing by 1 + 4 * 0.25 = 2 leaves about 0.28 of the colour. The window hits zero at the
    // end of the reach, so a light fades out there without a visible edge.
    return glsl_preamble(dialect, ShaderStage::vertex) + scene_lights_glsl + figure_vertex_body;
}
// Her face is worked out per fragment, at full precision on ES as well.
std::string figure_fragment_shader(ShaderDialect dialect, FigurePart part) {
    // The define goes after the preamble, which must lead, and before the body, whose `#if` reads
    // it. It is set to 0 rather than left out because GLSL ES rejects an undefined name in `#if`.
    // The face variant runs `eye_over` once per eye, the second over the first's result; outside
    // its opening's box it returns the face untouched. With an aspect of 0.5, the middle of an
    // opening runs from -0.375 to 0.5, and a blink of 0.5 puts the lid at 0.0625. A look of zero
    // samples the centre of the eyeball's tile.
    return glsl_preamble(dialect, ShaderStage::fragment, FloatPrecision::high) +
           (part == FigurePart::face ? "#define FIGURE_FACE 1\n" : "#define FIGURE_FACE 0\n") + figure_fragment_body;
}

}  // namespace fe::gl
