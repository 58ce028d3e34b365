// make_figure_mesh FIGURE_JSON
//
// Meshes the fortune-teller from the shapes make_figure.py lays out, and paints her face.
//
// The parts of one mesh group (the head, the torso, an arm, a hand...) are blended into one
// smooth surface: the field is the smooth minimum of the parts' signed distances, each part
// blending by its own radius into the parts before it. The surface is meshed on a regular grid
// by surface nets (one vertex in each cell the surface crosses, moved onto the surface; one quad
// for each grid edge it crosses), in the rest pose. Each vertex takes its colour and material
// from the parts nearest it, and its bone weights from how near each bone's parts are, so an
// elbow bends smoothly across the sleeve. Groups are meshed apart, so a hand never melts into
// the thigh it hangs beside at rest.
//
// Writes the mesh files (the figure's mesh, and its coarser one for a figure small on screen) and
// the face texture the figure names, next to the figure's file and under the assets folder.
// Deterministic: the same input gives the same bytes.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <cairo.h>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "frontend/figure_model.h"

namespace {

using nlohmann::json;

struct Material {
    float skin = 0, face = 0, shine = 0, sheen = 0;
};

Material material_named(const std::string& name) {
    if (name == "skin") return {1, 0, 0.1f, 0};
    if (name == "face") return {1, 1, 0.1f, 0};
    if (name == "hair") return {0, 0, 0.45f, 0.2f};
    if (name == "gold") return {0, 0, 1, 0};
    return {0, 0, 0, 1};  // cloth
}

struct Prim {
    const fe::FigurePart* part;
    glm::mat4 to_local;  // figure space at rest to the part's own space
    float blend;
    glm::vec3 color;
    Material material;
};

struct Group {
    std::string name;
    float cell = 0.01f;
    float softness = 0.01f;         // how far bone weights blend
    float color_softness = 0.002f;  // how far colours blend
    std::vector<Prim> prims;
    glm::vec3 lo{1e9f}, hi{-1e9f};
};

float smooth_min(float a, float b, float k) {
    if (k <= 0) return std::min(a, b);
    float h = std::max(k - std::abs(a - b), 0.0f) / k;
    return std::min(a, b) - h * h * k * 0.25f;
}

float prim_distance(const Prim& p, glm::vec3 at) {
    return p.part->distance(glm::vec3(p.to_local * glm::vec4(at, 1.0f)));
}

float field(const Group& g, glm::vec3 at) {
    float d = 1e9f;
    for (const Prim& p : g.prims) d = smooth_min(d, prim_distance(p, at), p.blend);
    return d;
}

glm::vec3 gradient(const Group& g, glm::vec3 at, float h) {
    glm::vec3 n(field(g, at + glm::vec3(h, 0, 0)) - field(g, at - glm::vec3(h, 0, 0)),
                field(g, at + glm::vec3(0, h, 0)) - field(g, at - glm::vec3(0, h, 0)),
                field(g, at + glm::vec3(0, 0, h)) - field(g, at - glm::vec3(0, 0, h)));
    return n / (2.0f * h);
}

std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

struct FaceMap {
    int bone = -1;
    glm::mat4 to_head{1.0f};
    glm::vec2 centre{0.0f};
    float half = 0.1f;
    glm::vec2 uv(glm::vec3 p) const {
        glm::vec3 h = glm::vec3(to_head * glm::vec4(p, 1.0f));
        return {0.5f + (h.x - centre.x) / (2.0f * half), 0.5f - (h.y - centre.y) / (2.0f * half)};
    }
};

void mesh_group(const Group& g, const FaceMap& face, std::size_t bone_count, fe::FigureSkin& out) {
    const float c = g.cell;
    glm::vec3 lo = g.lo - glm::vec3(2 * c), hi = g.hi + glm::vec3(2 * c);
    glm::ivec3 n = glm::ivec3(glm::ceil((hi - lo) / c)) + 1;
    auto at = [&](int i, int j, int k) { return lo + glm::vec3(i, j, k) * c; };
    auto index = [&](int i, int j, int k) { return (static_cast<std::size_t>(k) * n.y + j) * n.x + i; };
    std::vector<float> values(static_cast<std::size_t>(n.x) * n.y * n.z);
    for (int k = 0; k < n.z; ++k)
        for (int j = 0; j < n.y; ++j)
            for (int i = 0; i < n.x; ++i) {
                float v = field(g, at(i, j, k));
                values[index(i, j, k)] = v == 0.0f ? 1e-7f : v;  // no corner exactly on the surface
            }

    // One vertex per crossed cell, at the mean of its edges' crossings, then moved onto the surface.
    std::vector<int> cell_vertex(values.size(), -1);
    const int corner[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
    const int edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                              {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    const auto base = static_cast<std::uint32_t>(out.vertices.size());
    std::vector<glm::vec3> positions;
    for (int k = 0; k + 1 < n.z; ++k)
        for (int j = 0; j + 1 < n.y; ++j)
            for (int i = 0; i + 1 < n.x; ++i) {
                float v[8];
                int inside = 0;
                for (int q = 0; q < 8; ++q) {
                    v[q] = values[index(i + corner[q][0], j + corner[q][1], k + corner[q][2])];
                    inside += v[q] < 0;
                }
                if (inside == 0 || inside == 8) continue;
                glm::vec3 sum(0.0f);
                int count = 0;
                for (const auto& e : edges) {
                    float a = v[e[0]], b = v[e[1]];
                    if ((a < 0) == (b < 0)) continue;
                    glm::vec3 pa = at(i + corner[e[0]][0], j + corner[e[0]][1], k + corner[e[0]][2]);
                    glm::vec3 pb = at(i + corner[e[1]][0], j + corner[e[1]][1], k + corner[e[1]][2]);
                    sum += pa + (pb - pa) * (a / (a - b));
                    ++count;
                }
                glm::vec3 p = sum / static_cast<float>(count);
                glm::vec3 cell_lo = at(i, j, k), cell_hi = cell_lo + glm::vec3(c);
                for (int step = 0; step < 3; ++step) {
                    glm::vec3 grad = gradient(g, p, c * 0.1f);
                    float len2 = glm::dot(grad, grad);
                    if (len2 < 1e-12f) break;
                    p -= grad * (field(g, p) / len2);
                    p = glm::clamp(p, cell_lo - glm::vec3(c * 0.25f), cell_hi + glm::vec3(c * 0.25f));
                }
                cell_vertex[index(i, j, k)] = static_cast<int>(positions.size());
                positions.push_back(p);
            }

    for (const glm::vec3& p : positions) {
        fe::SkinVertex sv{};
        sv.position = p;
        glm::vec3 grad = gradient(g, p, c * 0.25f);
        sv.normal = glm::dot(grad, grad) > 1e-12f ? glm::normalize(grad) : glm::vec3(0, 1, 0);
        std::vector<float> d(g.prims.size());
        float nearest = 1e9f;
        for (std::size_t q = 0; q < g.prims.size(); ++q) {
            d[q] = prim_distance(g.prims[q], p);
            nearest = std::min(nearest, d[q]);
        }
        std::vector<float> by_bone(bone_count, 0.0f);
        glm::vec3 color(0.0f);
        Material m{};
        float color_total = 0;
        for (std::size_t q = 0; q < g.prims.size(); ++q) {
            by_bone[static_cast<std::size_t>(g.prims[q].part->bone)] += std::exp(-(d[q] - nearest) / g.softness);
            float w = std::exp(-(d[q] - nearest) / g.color_softness);
            color += g.prims[q].color * w;
            m.skin += g.prims[q].material.skin * w;
            m.face += g.prims[q].material.face * w;
            m.shine += g.prims[q].material.shine * w;
            m.sheen += g.prims[q].material.sheen * w;
            color_total += w;
        }
        color /= color_total;
        sv.color = {byte(color.r), byte(color.g), byte(color.b), 255};
        sv.material = {byte(m.skin / color_total), byte(m.face / color_total), byte(m.shine / color_total),
                       byte(m.sheen / color_total)};
        // The four bones that matter most, their weights in bytes that sum to 255 exactly.
        std::vector<int> order(bone_count);
        for (std::size_t b = 0; b < bone_count; ++b) order[b] = static_cast<int>(b);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return by_bone[a] > by_bone[b]; });
        float total = 0;
        for (int q = 0; q < 4; ++q) total += by_bone[order[q]];
        int left = 255;
        for (int q = 0; q < 4; ++q) {
            int w = q == 3 ? left : static_cast<int>(std::lround(by_bone[order[q]] / total * 255.0f));
            w = std::clamp(w, 0, left);
            left -= w;
            sv.bones[q] = static_cast<std::uint8_t>(by_bone[order[q]] > 0 || q == 0 ? order[q] : order[0]);
            sv.weights[q] = static_cast<std::uint8_t>(w);
        }
        sv.uv = face.uv(p);
        out.vertices.push_back(sv);
    }

    // A quad for every grid edge the surface crosses, between the four cells around it, facing out.
    for (int k = 1; k + 1 < n.z; ++k)
        for (int j = 1; j + 1 < n.y; ++j)
            for (int i = 1; i + 1 < n.x; ++i) {
                float v0 = values[index(i, j, k)];
                for (int axis = 0; axis < 3; ++axis) {
                    glm::ivec3 e(0);
                    e[axis] = 1;
                    float v1 = values[index(i + e.x, j + e.y, k + e.z)];
                    if ((v0 < 0) == (v1 < 0)) continue;
                    int b = (axis + 1) % 3, cc = (axis + 2) % 3;
                    auto cell = [&](int db, int dc) {
                        glm::ivec3 q(i, j, k);
                        q[b] -= db;
                        q[cc] -= dc;
                        return cell_vertex[index(q.x, q.y, q.z)];
                    };
                    int quad[4] = {cell(1, 1), cell(0, 1), cell(0, 0), cell(1, 0)};
                    if (std::any_of(quad, quad + 4, [](int x) { return x < 0; })) continue;
                    if (v0 > 0) std::swap(quad[1], quad[3]);  // the outside is at the edge's start
                    glm::vec3 p0 = positions[quad[0]], p1 = positions[quad[1]], p2 = positions[quad[2]],
                              p3 = positions[quad[3]];
                    auto tri = [&](int a, int bb, int ccc) {
                        out.indices.insert(out.indices.end(), {base + static_cast<std::uint32_t>(quad[a]),
                                                               base + static_cast<std::uint32_t>(quad[bb]),
                                                               base + static_cast<std::uint32_t>(quad[ccc])});
                    };
                    if (glm::distance(p0, p2) <= glm::distance(p1, p3)) {
                        tri(0, 1, 2);
                        tri(0, 2, 3);
                    } else {
                        tri(0, 1, 3);
                        tri(1, 2, 3);
                    }
                }
            }
}

// --- the face ------------------------------------------------------------------------------

struct Rgb {
    double r, g, b;
};

Rgb hex(const std::string& s) {
    unsigned v = std::stoul(s.substr(1), nullptr, 16);
    return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
}

void set(cairo_t* cr, Rgb c, double a = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

void soft_spot(cairo_t* cr, double x, double y, double rx, double ry, Rgb c, double a) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, a);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

// The opening's upper and lower lids at x in [-1, 1] across the eye, in half widths, up positive.
// The shader draws the opening with the same curves.
double upper_lid(double x, double aspect) { return aspect * (1.0 - x * x) * (1.0 + 0.18 * x); }
double lower_lid(double x, double aspect) { return -aspect * 0.75 * (1.0 - x * x); }

void paint_face(const json& face_json, const std::string& skin_hex, const std::string& path) {
    const int size = 512;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    Rgb skin = hex(skin_hex);
    Rgb shade{skin.r * 0.72, skin.g * 0.6, skin.b * 0.55};
    Rgb blush{0.82, 0.42, 0.38};
    Rgb brow = hex("#2a1810");
    Rgb lash{0.09, 0.05, 0.04};
    Rgb lip = hex("#9a3c44");
    set(cr, skin);
    cairo_paint(cr);
    auto px = [&](double u) { return u * size; };
    glm::vec2 eye_size{face_json.at("eye_size").at(0).get<float>(), face_json.at("eye_size").at(1).get<float>()};
    double w = px(eye_size.x), aspect = eye_size.y / eye_size.x;
    // Soft modelling: sockets, the sides of the nose, cheeks, under the lower lip and the chin.
    for (int side = 0; side < 2; ++side) {
        double ex = px(face_json.at("eyes").at(side).at(0).get<double>());
        double ey = px(face_json.at("eyes").at(side).at(1).get<double>());
        double out = side == 0 ? -1 : 1;  // toward her outer side in u
        (void)out;
        soft_spot(cr, ex, ey - w * 0.1, w * 1.7, w * 1.1, shade, 0.35);
        soft_spot(cr, ex, ey + w * 2.1, w * 1.5, w * 1.1, blush, 0.22);
    }
    double cx = size * 0.5;
    double eye_y = px(face_json.at("eyes").at(0).at(1).get<double>());
    double nose_y = px(face_json.at("nose_v").get<double>());
    double mouth_y = px(face_json.at("mouth_v").get<double>());
    // The nose: shaded sides from the brows to the wings, a lit ridge and tip, the nostrils.
    for (int s = -1; s <= 1; s += 2) {
        cairo_save(cr);
        cairo_pattern_t* p = cairo_pattern_create_linear(cx + s * w * 0.2, 0, cx + s * w * 0.75, 0);
        cairo_pattern_add_color_stop_rgba(p, 0, shade.r, shade.g, shade.b, 0.0);
        cairo_pattern_add_color_stop_rgba(p, 0.5, shade.r, shade.g, shade.b, 0.45);
        cairo_pattern_add_color_stop_rgba(p, 1, shade.r, shade.g, shade.b, 0.0);
        cairo_set_source(cr, p);
        cairo_move_to(cr, cx + s * w * 0.2, eye_y - w * 0.2);
        cairo_curve_to(cr, cx + s * w * 0.3, nose_y - w * 1.0, cx + s * w * 0.45, nose_y - w * 0.4, cx + s * w * 0.75,
                       nose_y);
        cairo_line_to(cr, cx + s * w * 0.2, nose_y);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        cairo_restore(cr);
        soft_spot(cr, cx + s * w * 0.26, nose_y + w * 0.12, w * 0.14, w * 0.08, Rgb{0.25, 0.1, 0.08}, 0.85);
        soft_spot(cr, cx + s * w * 0.5, nose_y - w * 0.05, w * 0.22, w * 0.2, shade, 0.5);
    }
    soft_spot(cr, cx, nose_y - w * 0.3, w * 0.2, w * 0.5, Rgb{1, 0.9, 0.8}, 0.25);
    soft_spot(cr, cx, nose_y + w * 0.45, w * 0.18, w * 0.25, shade, 0.3);  // the philtrum
    // Lips: the upper with its bow, the fuller lower, a dark line between, a light on the lower.
    double mw = w * 1.05;
    set(cr, lip);
    cairo_move_to(cr, cx - mw, mouth_y);
    cairo_curve_to(cr, cx - mw * 0.6, mouth_y - w * 0.4, cx - mw * 0.25, mouth_y - w * 0.6, cx, mouth_y - w * 0.42);
    cairo_curve_to(cr, cx + mw * 0.25, mouth_y - w * 0.6, cx + mw * 0.6, mouth_y - w * 0.4, cx + mw, mouth_y);
    cairo_curve_to(cr, cx + mw * 0.5, mouth_y + w * 0.75, cx - mw * 0.5, mouth_y + w * 0.75, cx - mw, mouth_y);
    cairo_fill(cr);
    soft_spot(cr, cx, mouth_y + w * 0.2, mw * 0.45, w * 0.12, Rgb{1, 0.75, 0.7}, 0.35);
    cairo_set_line_width(cr, w * 0.07);
    set(cr, Rgb{0.3, 0.08, 0.08}, 0.9);
    cairo_move_to(cr, cx - mw, mouth_y);
    cairo_curve_to(cr, cx - mw * 0.4, mouth_y + w * 0.06, cx + mw * 0.4, mouth_y + w * 0.06, cx + mw, mouth_y);
    cairo_stroke(cr);
    soft_spot(cr, cx, mouth_y + w * 0.75, mw * 0.5, w * 0.2, shade, 0.3);
    soft_spot(cr, cx, mouth_y + w * 1.9, mw * 0.7, w * 0.5, shade, 0.18);

    // The eyes: lid shadow above, the opening painted open (the shader draws the living eye over
    // it), the lash line along the upper lid, a thin one under, and the brows.
    for (int side = 0; side < 2; ++side) {
        double ex = px(face_json.at("eyes").at(side).at(0).get<double>());
        double ey = px(face_json.at("eyes").at(side).at(1).get<double>());
        double outer = side == 0 ? -1.0 : 1.0;  // her left eye is at larger u: its outer side is +u
        outer = ex < cx ? -1.0 : 1.0;
        auto lid_point = [&](double x, bool upper) {
            double along = x * outer;  // the lids' lift toward the outer corner
            double y = upper ? upper_lid(along, aspect) : lower_lid(along, aspect);
            return std::pair<double, double>{ex + x * w, ey - y * w};
        };
        // A soft violet shadow on the upper lid and a crease above it.
        soft_spot(cr, ex, ey - w * aspect * 1.2, w * 1.15, w * aspect * 1.3, Rgb{0.42, 0.25, 0.35}, 0.45);
        cairo_set_line_width(cr, w * 0.06);
        set(cr, shade, 0.7);
        for (int q = 0; q <= 24; ++q) {
            double x = -1.0 + 2.0 * q / 24;
            auto [X, Y] = lid_point(x * 0.95, true);
            Y -= w * aspect * 0.55 * (1 - x * x * 0.6);
            if (q == 0) cairo_move_to(cr, X, Y);
            else cairo_line_to(cr, X, Y);
        }
        cairo_stroke(cr);
        // The opening, white with an iris, as it shows where the eye is not drawn live.
        cairo_new_path(cr);
        for (int q = 0; q <= 24; ++q) {
            auto [X, Y] = lid_point(-1.0 + 2.0 * q / 24, true);
            if (q == 0) cairo_move_to(cr, X, Y);
            else cairo_line_to(cr, X, Y);
        }
        for (int q = 24; q >= 0; --q) {
            auto [X, Y] = lid_point(-1.0 + 2.0 * q / 24, false);
            cairo_line_to(cr, X, Y);
        }
        cairo_close_path(cr);
        set(cr, Rgb{0.9, 0.87, 0.82});
        cairo_fill_preserve(cr);
        cairo_save(cr);
        cairo_clip(cr);
        set(cr, Rgb{0.3, 0.18, 0.08});
        cairo_arc(cr, ex, ey, w * 0.45, 0, 2 * M_PI);
        cairo_fill(cr);
        set(cr, Rgb{0.04, 0.03, 0.03});
        cairo_arc(cr, ex, ey, w * 0.2, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_restore(cr);
        // The lash line: thick along the upper lid, swept out at the outer corner.
        cairo_new_path(cr);
        for (int q = 0; q <= 24; ++q) {
            double x = -1.0 + 2.0 * q / 24;
            auto [X, Y] = lid_point(x, true);
            if (q == 0) cairo_move_to(cr, X, Y);
            else cairo_line_to(cr, X, Y);
        }
        cairo_line_to(cr, ex + outer * w * 1.25, ey - w * aspect * 0.55);
        cairo_set_line_width(cr, w * 0.13);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        set(cr, lash, 0.95);
        cairo_stroke(cr);
        cairo_new_path(cr);
        for (int q = 3; q <= 21; ++q) {
            auto [X, Y] = lid_point(-1.0 + 2.0 * q / 24, false);
            if (q == 3) cairo_move_to(cr, X, Y + w * 0.03);
            else cairo_line_to(cr, X, Y + w * 0.03);
        }
        cairo_set_line_width(cr, w * 0.05);
        set(cr, lash, 0.5);
        cairo_stroke(cr);
        // The brow: an arch thickest near the nose, tapering out.
        double by = ey - w * 1.05;
        cairo_new_path(cr);
        double inner_x = ex - outer * w * 0.95, outer_x = ex + outer * w * 1.25;
        cairo_move_to(cr, inner_x, by + w * 0.12);
        cairo_curve_to(cr, ex - outer * w * 0.3, by - w * 0.28, ex + outer * w * 0.55, by - w * 0.3, outer_x,
                       by + w * 0.2);
        cairo_curve_to(cr, ex + outer * w * 0.55, by - w * 0.16, ex - outer * w * 0.3, by - w * 0.08, inner_x,
                       by + w * 0.3);
        cairo_close_path(cr);
        set(cr, brow, 0.92);
        cairo_fill(cr);
    }

    // The eyeball's tile: the white, the iris with its darker rim and flecks, the pupil and a
    // glint, over three half widths each way from the middle, so a turned eye still finds white.
    json tile = face_json.at("eyeball");
    double tx = px(tile.at(0).get<double>()), ty = px(tile.at(1).get<double>());
    double tw = px(tile.at(2).get<double>()), th = px(tile.at(3).get<double>());
    cairo_save(cr);
    cairo_rectangle(cr, tx, ty, tw, th);
    cairo_clip(cr);
    set(cr, Rgb{0.93, 0.9, 0.86});
    cairo_paint(cr);
    double icx = tx + tw * 0.5, icy = ty + th * 0.5, r = tw / 3.0 * 0.46;  // 0.46 half widths
    cairo_pattern_t* iris = cairo_pattern_create_radial(icx, icy, r * 0.25, icx, icy, r);
    cairo_pattern_add_color_stop_rgb(iris, 0, 0.55, 0.36, 0.14);
    cairo_pattern_add_color_stop_rgb(iris, 0.6, 0.36, 0.22, 0.09);
    cairo_pattern_add_color_stop_rgb(iris, 0.9, 0.2, 0.12, 0.05);
    cairo_pattern_add_color_stop_rgb(iris, 1, 0.1, 0.06, 0.03);
    cairo_set_source(cr, iris);
    cairo_arc(cr, icx, icy, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(iris);
    set(cr, Rgb{0.03, 0.02, 0.02});
    cairo_arc(cr, icx, icy, r * 0.42, 0, 2 * M_PI);
    cairo_fill(cr);
    set(cr, Rgb{1, 1, 1}, 0.9);
    cairo_arc(cr, icx - r * 0.3, icy - r * 0.35, r * 0.16, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_restore(cr);

    cairo_surface_flush(surface);
    if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::cerr << "cannot write " << path << "\n";
        std::exit(1);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_figure_mesh assets/figure/figure.json\n";
        return 2;
    }
    std::string path = argv[1];
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto model = fe::FigureModel::parse(text.str(), error);
    if (!model) {
        std::cerr << path << ": " << error << "\n";
        return 1;
    }
    json root = json::parse(text.str());
    std::vector<glm::mat4> rest = model->bone_matrices(model->rest_pose(), glm::mat4(1.0f));

    std::map<std::string, Group> groups;
    for (const auto& [name, g] : root.at("mesh_groups").items()) {
        Group& group = groups[name];
        group.name = name;
        group.cell = g.at("cell").get<float>();
        group.softness = g.at("softness").get<float>();
        group.color_softness = g.value("color_softness", 0.002f);
    }
    std::string skin_hex = "#d2a08a";
    const auto& parts_json = root.at("parts");
    for (std::size_t i = 0; i < model->parts().size(); ++i) {
        const fe::FigurePart& part = model->parts()[i];
        const json& pj = parts_json.at(i);
        std::string group_name = pj.value("group", std::string());
        if (group_name.empty()) continue;
        auto it = groups.find(group_name);
        if (it == groups.end()) {
            std::cerr << "part " << part.name << ": no mesh group " << group_name << "\n";
            return 1;
        }
        glm::mat4 local = rest[static_cast<std::size_t>(part.bone)] * glm::translate(glm::mat4(1.0f), part.position) *
                          glm::mat4_cast(part.rotation);
        Rgb c = hex(pj.value("color", std::string("#ffffff")));
        std::string mat = pj.value("material", std::string("cloth"));
        if (mat == "face") skin_hex = pj.value("color", skin_hex);
        it->second.prims.push_back(
            {&part, glm::inverse(local), pj.value("blend", 0.0f), glm::vec3(c.r, c.g, c.b), material_named(mat)});
    }
    // Each group's box: its parts' shapes at rest.
    for (const fe::FigureVertex& v : model->triangles()) {
        const json& pj = parts_json.at(static_cast<std::size_t>(v.part));
        auto it = groups.find(pj.value("group", std::string()));
        if (it == groups.end()) continue;
        glm::vec3 p = glm::vec3(rest[static_cast<std::size_t>(v.bone)] * glm::vec4(v.position, 1.0f));
        it->second.lo = glm::min(it->second.lo, p);
        it->second.hi = glm::max(it->second.hi, p);
    }

    FaceMap face;
    const json& fj = root.at("face");
    face.bone = model->bone_index(fj.at("bone").get<std::string>());
    face.to_head = glm::inverse(rest[static_cast<std::size_t>(face.bone)]);
    face.centre = {fj.at("centre").at(0).get<float>(), fj.at("centre").at(1).get<float>()};
    face.half = fj.at("half_size").get<float>();

    std::string folder = path.substr(0, path.find_last_of('/') + 1);
    auto write_mesh = [&](const std::string& file) {
        fe::FigureSkin skin;
        for (const auto& [name, group] : groups) {
            std::size_t before = skin.indices.size();
            mesh_group(group, face, model->bones().size(), skin);
            std::cout << name << ": " << (skin.indices.size() - before) / 3 << " triangles\n";
        }
        std::string mesh_path = folder + file;
        std::ofstream(mesh_path, std::ios::binary) << skin.serialize();
        std::cout << "wrote " << mesh_path << ": " << skin.vertices.size() << " vertices, " << skin.indices.size() / 3
                  << " triangles\n";
    };
    write_mesh(root.at("mesh").get<std::string>());
    // The coarser mesh for a figure small on screen: the groups that name a `far_cell` use it.
    if (root.contains("mesh_far")) {
        for (const auto& [name, g] : root.at("mesh_groups").items())
            groups[name].cell = g.value("far_cell", groups[name].cell);
        write_mesh(root.at("mesh_far").at("file").get<std::string>());
    }
    std::string assets = folder + "../";
    paint_face(fj, skin_hex, assets + fj.at("texture").get<std::string>());
    return 0;
}
