#include "reading/table_backdrop.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace game::reading {

namespace {

constexpr float pi = 3.14159265358979f;

class PieceBuilder {
public:
    explicit PieceBuilder(rt::BackdropPiece& piece) : piece_(piece) {}

    unsigned vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv, glm::vec4 color = glm::vec4(1.0f)) {
        piece_.vertices.push_back({p, glm::normalize(n), uv, color});
        return static_cast<unsigned>(piece_.vertices.size() - 1);
    }
    void triangle(unsigned a, unsigned b, unsigned c) { piece_.indices.insert(piece_.indices.end(), {a, b, c}); }

    /// A flat quad a-b-c-d (in order around it), its texture repeated `repeat` times, divided
    /// into cells of about `cell` metres. The room is lit per vertex, so large faces need a few
    /// cells; the software rasteriser pays for every triangle, so they stay large.
    void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec2 repeat = glm::vec2(1.0f),
              glm::vec4 color = glm::vec4(1.0f), float cell = 100.0f) {
        glm::vec3 n = glm::normalize(glm::cross(b - a, d - a));
        int nx = std::clamp(static_cast<int>(std::ceil(glm::length(b - a) / cell)), 1, 96);
        int ny = std::clamp(static_cast<int>(std::ceil(glm::length(d - a) / cell)), 1, 96);
        auto first = static_cast<unsigned>(piece_.vertices.size());
        for (int j = 0; j <= ny; ++j) {
            float v = static_cast<float>(j) / static_cast<float>(ny);
            for (int i = 0; i <= nx; ++i) {
                float u = static_cast<float>(i) / static_cast<float>(nx);
                glm::vec3 p = glm::mix(glm::mix(a, b, u), glm::mix(d, c, u), v);
                vertex(p, n, {u * repeat.x, v * repeat.y}, color);
            }
        }
        auto at = [&](int i, int j) { return first + static_cast<unsigned>(j * (nx + 1) + i); };
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                triangle(at(i, j), at(i + 1, j), at(i + 1, j + 1));
                triangle(at(i, j), at(i + 1, j + 1), at(i, j + 1));
            }
    }

    struct Span {
        float from, to;
    };
    /// Like `quad`, with the texture coordinates running from `u.from` to `u.to` along a-b and
    /// from `v.from` to `v.to` along a-d, so neighbouring quads can continue one texture.
    void quad_uv(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, Span u, Span v, float cell) {
        auto first = static_cast<unsigned>(piece_.vertices.size());
        quad(a, b, c, d, glm::vec2(1.0f), glm::vec4(1.0f), cell);
        for (std::size_t i = first; i < piece_.vertices.size(); ++i) {
            glm::vec2& uv = piece_.vertices[i].uv;
            uv = {u.from + (u.to - u.from) * uv.x, v.from + (v.to - v.from) * uv.y};
        }
    }

    /// An axis-aligned box between `lo` and `hi`, each face facing out.
    void box(glm::vec3 lo, glm::vec3 hi, glm::vec4 color = glm::vec4(1.0f), float uv_scale = 1.0f) {
        glm::vec3 s = (hi - lo) * uv_scale;
        quad({lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, {s.x, s.y}, color);
        quad({hi.x, lo.y, lo.z}, {lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {s.x, s.y}, color);
        quad({lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, hi.y, lo.z}, {s.z, s.y}, color);
        quad({hi.x, lo.y, hi.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {s.z, s.y}, color);
        quad({lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}, {s.x, s.z}, color);
        quad({lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}, {s.x, s.z}, color);
    }

    /// A vertical cylinder standing on `base`.
    void cylinder(glm::vec3 base, float radius, float height, int segments, glm::vec4 color) {
        for (int i = 0; i < segments; ++i) {
            float a0 = 2 * pi * static_cast<float>(i) / static_cast<float>(segments);
            float a1 = 2 * pi * static_cast<float>(i + 1) / static_cast<float>(segments);
            glm::vec3 d0(std::sin(a0), 0, std::cos(a0)), d1(std::sin(a1), 0, std::cos(a1));
            unsigned b0 = vertex(base + d0 * radius, d0, {0, 0}, color);
            unsigned b1 = vertex(base + d1 * radius, d1, {1, 0}, color);
            unsigned t1 = vertex(base + d1 * radius + glm::vec3(0, height, 0), d1, {1, 1}, color);
            unsigned t0 = vertex(base + d0 * radius + glm::vec3(0, height, 0), d0, {0, 1}, color);
            triangle(b0, b1, t1);
            triangle(b0, t1, t0);
            glm::vec3 top = base + glm::vec3(0, height, 0);
            unsigned c = vertex(top, {0, 1, 0}, {0.5f, 0.5f}, color);
            unsigned e0 = vertex(top + d0 * radius, {0, 1, 0}, {0, 0}, color);
            unsigned e1 = vertex(top + d1 * radius, {0, 1, 0}, {1, 0}, color);
            triangle(c, e0, e1);
        }
    }

    /// A hanging cloth with vertical folds from `top_a` to `top_b`, falling by `drop`; `out` is
    /// the direction the folds bulge toward, `fold_depth` their depth in metres.
    void folded_drape(glm::vec3 top_a, glm::vec3 top_b, float drop, glm::vec3 out, float fold_depth,
                      float folds_per_metre, glm::vec4 color) {
        float length = glm::length(top_b - top_a);
        glm::vec3 along = (top_b - top_a) / length;
        int steps = std::max(4, static_cast<int>(length * folds_per_metre * 4.0f));
        const int rows = std::clamp(static_cast<int>(std::ceil(drop / 1.1f)), 1, 8);
        auto first = static_cast<unsigned>(piece_.vertices.size());
        for (int i = 0; i <= steps; ++i) {
            float s = static_cast<float>(i) / static_cast<float>(steps);
            float phase = s * length * folds_per_metre * 2 * pi;
            float bulge = std::sin(phase) * fold_depth;
            float slope = std::cos(phase) * fold_depth * folds_per_metre * 2 * pi;
            glm::vec3 normal = glm::normalize(out - along * slope);
            // Folds read deeper in their hollows: darken where the cloth turns away.
            float shade = 0.78f + 0.22f * (0.5f + 0.5f * std::sin(phase + pi * 0.5f));
            glm::vec4 c(glm::vec3(color) * shade, color.a);
            glm::vec3 top = top_a + along * (s * length) + out * bulge * 0.3f;
            glm::vec3 bottom = top_a + along * (s * length) + out * bulge + glm::vec3(0, -drop, 0);
            for (int r = 0; r <= rows; ++r) {
                float t = static_cast<float>(r) / static_cast<float>(rows);
                // The cloth hangs straight from its rail and takes its folds further down.
                glm::vec3 p = glm::mix(top, bottom, t);
                vertex(p, normal, {s * length * 2.0f, drop * 2.0f * (1.0f - t)}, c);
            }
        }
        auto at = [&](int i, int r) { return first + static_cast<unsigned>(i * (rows + 1) + r); };
        for (int i = 0; i < steps; ++i)
            for (int r = 0; r < rows; ++r) {
                triangle(at(i, r), at(i, r + 1), at(i + 1, r + 1));
                triangle(at(i, r), at(i + 1, r + 1), at(i + 1, r));
            }
    }

private:
    rt::BackdropPiece& piece_;
};

// Small deterministic value noise for the painted textures.
float hash2(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

float value_noise(float x, float y, int period, int seed) {
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    auto wrap = [period](int v) { return ((v % period) + period) % period; };
    auto at = [&](int dx, int dy) { return hash2(wrap(x0 + dx), wrap(y0 + dy), seed); };
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float top = at(0, 0) + (at(1, 0) - at(0, 0)) * sx;
    float bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * sx;
    return top + (bottom - top) * sy;
}

// Noise that tiles over the texture: `cells` noise cells across, several octaves.
float tiling_noise(float u, float v, int cells, int seed, int octaves = 3) {
    float sum = 0, amplitude = 1, total = 0;
    for (int o = 0; o < octaves; ++o) {
        int period = cells << o;
        sum +=
            value_noise(u * static_cast<float>(period), v * static_cast<float>(period), period, seed + o) * amplitude;
        total += amplitude;
        amplitude *= 0.5f;
    }
    return sum / total;
}

glm::vec3 paint_wall(float u, float v) {
    // Dark plum wallpaper: a repeating diamond trellis with small medallions, faintly gilded.
    glm::vec3 base(0.20f, 0.10f, 0.17f);
    float n = tiling_noise(u, v, 8, 11);
    float du = std::fmod(u * 4.0f, 1.0f) - 0.5f, dv = std::fmod(v * 4.0f, 1.0f) - 0.5f;
    float diamond = std::abs(du) + std::abs(dv);
    float line = std::exp(-std::pow((diamond - 0.45f) * 40.0f, 2.0f));
    float medallion = std::exp(-diamond * diamond * 60.0f);
    glm::vec3 gold(0.42f, 0.30f, 0.14f);
    return base * (0.85f + 0.3f * n) + gold * (line * 0.45f + medallion * 0.35f);
}

glm::vec3 paint_floor(float u, float v) {
    // Old dark planks running along u, four to the tile, with grain and seams.
    float plank = v * 4.0f;
    int row = static_cast<int>(std::floor(plank));
    float across = plank - static_cast<float>(row);
    float shift = hash2(row, 0, 5);
    float grain = tiling_noise(std::fmod(u + shift, 1.0f), v, 2, 21 + row, 2);
    float streaks = 0.5f + 0.5f * std::sin((u * 3.0f + grain * 2.0f) * 2 * pi * 4.0f + across * 3.0f);
    glm::vec3 wood =
        glm::mix(glm::vec3(0.22f, 0.13f, 0.07f), glm::vec3(0.32f, 0.20f, 0.11f), streaks * 0.6f + grain * 0.4f);
    wood *= 0.85f + 0.3f * hash2(row, 1, 9);
    float seam = std::min(across, 1.0f - across);
    if (seam < 0.03f) wood *= 0.45f;
    return wood;
}

glm::vec3 paint_cloth(float u, float v) {
    // The table top: deep burgundy velvet, a gold border near the edges and a faint circle of
    // stars in the middle where the fan of cards lies.
    glm::vec3 velvet(0.36f, 0.07f, 0.13f);
    float n = tiling_noise(u, v, 32, 31, 2);
    glm::vec3 c = velvet * (0.86f + 0.28f * n);
    float edge = std::min(std::min(u, 1.0f - u), std::min(v, 1.0f - v));
    glm::vec3 gold(0.78f, 0.58f, 0.24f);
    auto band = [&](float at, float width) { return std::exp(-std::pow((edge - at) / width, 2.0f)); };
    if (edge < 0.08f)
        c = glm::mix(c, gold, std::clamp(band(0.035f, 0.006f) * 0.9f + band(0.05f, 0.003f) * 0.6f, 0.0f, 1.0f));
    // The circle sits under the home fan (centred at z = 0.78 on a table from z = 0.18 to 1.50).
    glm::vec2 centre(0.5f, 1.0f - (0.78f - 0.18f) / (1.50f - 0.18f));
    glm::vec2 d = (glm::vec2(u, v) - centre) * glm::vec2(2.10f, 1.32f);
    float r = glm::length(d);
    if (r < 0.43f || r > 0.57f) return c;  // the circle's lines and stars lie between these
    float ring = std::exp(-std::pow((r - 0.46f) / 0.004f, 2.0f)) + std::exp(-std::pow((r - 0.49f) / 0.003f, 2.0f));
    float angle = std::atan2(d.y, d.x);
    float star_phase = std::fmod(angle / (2 * pi) * 24.0f + 24.0f, 1.0f) - 0.5f;
    float stars = std::exp(-(star_phase * star_phase * 400.0f + std::pow((r - 0.535f) / 0.008f, 2.0f)));
    return glm::mix(c, gold * 0.8f, std::clamp(ring * 0.35f + stars * 0.6f, 0.0f, 1.0f));
}

glm::vec3 paint_drape(float u, float v) {
    glm::vec3 velvet(0.34f, 0.06f, 0.12f);
    float n = tiling_noise(u, v, 16, 41, 2);
    glm::vec3 c = velvet * (0.85f + 0.3f * n);
    // A gold fringe along the bottom edge of the hanging cloth (v = 0 at the hem).
    float hem = std::fmod(v, 1.0f);
    if (hem < 0.06f)
        c = glm::mix(c, glm::vec3(0.70f, 0.52f, 0.20f), 0.8f * (0.6f + 0.4f * std::sin(u * 2 * pi * 32.0f)));
    return c;
}

glm::vec3 paint_wood(float u, float v) {
    float grain = tiling_noise(u, v, 4, 51, 3);
    float streaks = 0.5f + 0.5f * std::sin((v + grain * 0.3f) * 2 * pi * 12.0f);
    return glm::mix(glm::vec3(0.12f, 0.06f, 0.04f), glm::vec3(0.22f, 0.12f, 0.06f), streaks * 0.5f + grain * 0.5f);
}

rt::BackdropTexture texture(const char* name) {
    // The cloth is seen whole and close: it gets more pixels and is not tiled.
    if (std::string_view(name) == "cloth") return {name, 512, false, paint_cloth};
    if (std::string_view(name) == "plain") return {name, 1, true, nullptr};
    glm::vec3 (*paint)(float, float) = nullptr;
    if (std::string_view(name) == "wall") paint = paint_wall;
    else if (std::string_view(name) == "floor") paint = paint_floor;
    else if (std::string_view(name) == "drape") paint = paint_drape;
    else if (std::string_view(name) == "wood") paint = paint_wood;
    return {name, 256, true, paint};
}

// Where the two candles stand: at the far corners of the table top.
std::vector<glm::vec3> candle_bases() { return {{-0.78f, table_top_y, 0.34f}, {0.78f, table_top_y, 0.34f}}; }
constexpr float candle_flame_height = 0.165f;  // over the candle's base
// The cloth's sides hang this far below the top, in folds this deep either side of their rail.
constexpr float cloth_drop = 0.78f;
constexpr float cloth_fold_depth = 0.025f;
// The cloth is lit per vertex: cells this small let a candle's pool of light show round.
constexpr float cloth_cell = 0.06f;

}  // namespace

rt::ShadowArea table_area() { return {table_top_y, {-1.05f, 0.18f}, {1.05f, 1.50f}}; }

std::vector<glm::vec3> table_backdrop_flames() {
    std::vector<glm::vec3> flames;
    for (glm::vec3 base : candle_bases()) flames.push_back(base + glm::vec3(0, candle_flame_height, 0));
    return flames;
}

rt::Backdrop build_table_backdrop() {
    rt::Backdrop backdrop;
    backdrop.shadow_area = table_area();
    const rt::ShadowArea& t = *backdrop.shadow_area;
    // The draped table hides what is under it: the solid box stays inside the cloth, where its
    // folds come in furthest.
    const float inset = cloth_fold_depth * 1.6f;
    backdrop.solid = rt::SolidBox{{t.min_xz.x + inset, t.top_y - cloth_drop + inset, t.min_xz.y + inset},
                                  {t.max_xz.x - inset, t.top_y - inset, t.max_xz.y - inset}};
    auto add_piece = [&](const char* name) -> rt::BackdropPiece& {
        backdrop.pieces.push_back({texture(name), {}, {}});
        return backdrop.pieces.back();
    };

    // The pieces go nearest first (the cloth, the curtains, the candles, the chair, the walls,
    // the floor), so that the depth test spares the shading of what the nearer ones hide.
    {  // The cloth's top: one texture over the whole table.
        PieceBuilder b(add_piece("cloth"));
        b.quad({t.min_xz.x, t.top_y, t.max_xz.y}, {t.max_xz.x, t.top_y, t.max_xz.y}, {t.max_xz.x, t.top_y, t.min_xz.y},
               {t.min_xz.x, t.top_y, t.min_xz.y}, glm::vec2(1.0f), glm::vec4(1.0f), cloth_cell);
    }
    {  // Heavy curtains drawn back on both sides behind the figure, and a valance across.
        PieceBuilder b(add_piece("drape"));
        glm::vec4 curtain(0.9f, 0.85f, 0.9f, 1.0f);
        b.folded_drape({-2.6f, 3.2f, -2.1f}, {-1.15f, 3.2f, -2.1f}, 3.2f, {0, 0, 1}, 0.07f, 3.0f, curtain);
        b.folded_drape({1.15f, 3.2f, -2.1f}, {2.6f, 3.2f, -2.1f}, 3.2f, {0, 0, 1}, 0.07f, 3.0f, curtain);
        b.folded_drape({-2.6f, 3.3f, -2.05f}, {2.6f, 3.3f, -2.05f}, 0.55f, {0, 0, 1}, 0.04f, 2.0f, curtain);
    }
    {  // The cloth's sides, hanging almost to the floor, with a rounded lip at the table's edge.
        PieceBuilder b(add_piece("drape"));
        const float drop = cloth_drop;
        glm::vec4 c(1.0f);
        glm::vec3 a(t.min_xz.x, t.top_y, t.max_xz.y), bb(t.max_xz.x, t.top_y, t.max_xz.y);
        glm::vec3 d(t.min_xz.x, t.top_y, t.min_xz.y), e(t.max_xz.x, t.top_y, t.min_xz.y);
        b.folded_drape(a + glm::vec3(0, 0, 0.005f), bb + glm::vec3(0, 0, 0.005f), drop, {0, 0, 1}, cloth_fold_depth,
                       4.0f, c);
        b.folded_drape(bb + glm::vec3(0.005f, 0, 0), e + glm::vec3(0.005f, 0, 0), drop, {1, 0, 0}, cloth_fold_depth,
                       4.0f, c);
        b.folded_drape(d - glm::vec3(0.005f, 0, 0), a - glm::vec3(0.005f, 0, 0), drop, {-1, 0, 0}, cloth_fold_depth,
                       4.0f, c);
        b.folded_drape(e - glm::vec3(0, 0, 0.005f), d - glm::vec3(0, 0, 0.005f), drop, {0, 0, -1}, cloth_fold_depth,
                       4.0f, c);
    }
    {  // Two candles at the far corners of the table, on little brass dishes.
        PieceBuilder b(add_piece("plain"));
        for (glm::vec3 base : candle_bases()) {
            b.cylinder(base, 0.05f, 0.008f, 14, {0.62f, 0.46f, 0.20f, 1.0f});
            b.cylinder(base + glm::vec3(0, 0.008f, 0), 0.018f, 0.13f, 12, {0.93f, 0.88f, 0.74f, 1.0f});
            b.cylinder(base + glm::vec3(0, 0.138f, 0), 0.0015f, 0.012f, 4, {0.1f, 0.08f, 0.06f, 1.0f});
        }
    }
    {  // The high-backed chair behind the figure and the table's feet showing under the cloth.
        PieceBuilder b(add_piece("wood"));
        b.box({-0.34f, 0.45f, -0.36f}, {0.34f, 1.62f, -0.29f}, glm::vec4(1.0f), 2.0f);
        b.box({-0.40f, 1.58f, -0.37f}, {0.40f, 1.68f, -0.28f}, glm::vec4(1.0f), 2.0f);
        b.box({-0.40f, 0.0f, -0.37f}, {-0.32f, 1.62f, -0.29f}, glm::vec4(0.8f), 2.0f);
        b.box({0.32f, 0.0f, -0.37f}, {0.40f, 1.62f, -0.29f}, glm::vec4(0.8f), 2.0f);
        for (float x : {t.min_xz.x + 0.08f, t.max_xz.x - 0.14f})
            for (float z : {t.min_xz.y + 0.08f, t.max_xz.y - 0.14f})
                b.box({x, 0.0f, z}, {x + 0.06f, 0.16f, z + 0.06f}, glm::vec4(0.7f), 2.0f);
    }
    {  // Back and side walls.
        PieceBuilder b(add_piece("wall"));
        const glm::vec4 white(1.0f);
        b.quad({-3.2f, 0, -2.2f}, {3.2f, 0, -2.2f}, {3.2f, 3.4f, -2.2f}, {-3.2f, 3.4f, -2.2f}, {5.0f, 2.6f}, white,
               0.8f);
        b.quad({-3.2f, 0, 4}, {-3.2f, 0, -2.2f}, {-3.2f, 3.4f, -2.2f}, {-3.2f, 3.4f, 4}, {4.8f, 2.6f}, white, 0.8f);
        b.quad({3.2f, 0, -2.2f}, {3.2f, 0, 4}, {3.2f, 3.4f, 4}, {3.2f, 3.4f, -2.2f}, {4.8f, 2.6f}, white, 0.8f);
    }
    {  // The floor around the table (under it nothing can be seen, so nothing is drawn there):
        // strips before, behind and beside it, their texture lined up as one floor.
        PieceBuilder b(add_piece("floor"));
        auto floor = [&](float x0, float z0, float x1, float z1) {
            glm::vec2 repeat(0.5f, 0.5f);  // the plank texture covers 2 x 2 metres
            PieceBuilder::Span u{x0 * repeat.x, x1 * repeat.x}, v{-z0 * repeat.y, -z1 * repeat.y};
            b.quad_uv({x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}, u, v, 0.8f);
        };
        const float x0 = t.min_xz.x + 0.02f, x1 = t.max_xz.x - 0.02f, z0 = t.min_xz.y + 0.02f, z1 = t.max_xz.y - 0.02f;
        floor(-4, 4, 4, z1);      // before the table
        floor(-4, z0, 4, -2.2f);  // behind it
        floor(-4, z1, x0, z0);    // left of it
        floor(x1, z1, 4, z0);     // right of it
    }
    return backdrop;
}

}  // namespace game::reading
