/*
 * Builds shapes as cairo paths and paints them with colours and outlines measured in device
 * pixels. The path builders append to the context's current path; the fill and stroke helpers then
 * consume it, with the source, line width, caps and joins left set on the context afterwards. The
 * rose, glow, rays and sparkle painters do both steps themselves, so a path still pending when
 * they are called would be painted along with their first shape.
 */
#include "paint.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace art {

void set_colour(cairo_t* cr, Rgb c, double alpha) {
    if (alpha >= 1.0) {
        cairo_set_source_rgb(cr, c.r, c.g, c.b);
    } else {
        cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
    }
}

void set_line_px(cairo_t* cr, double px) {
    double dx = px, dy = 0.0;
    // Length survives rotation, so hypot recovers the user-space width at any angle: at a scale of
    // 0.5, px = 1 gives a width of 2. Cairo applies the transform again when it strokes, so it
    // must not change in between.
    cairo_device_to_user_distance(cr, &dx, &dy);
    cairo_set_line_width(cr, std::hypot(dx, dy));
}

void fill_stroke(cairo_t* cr, Rgb fill, Rgb line, double line_px) {
    set_colour(cr, fill);
    // Preserving the path leaves it for the stroke, which goes on top and covers the fill's edge.
    cairo_fill_preserve(cr);
    stroke(cr, line, line_px);
}

void fill_gold_stroke(cairo_t* cr, double y0, double y1, Rgb line, double line_px) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(p, 0.0, pal::gold_light.r, pal::gold_light.g, pal::gold_light.b);
    cairo_pattern_add_color_stop_rgb(p, 0.55, pal::gold.r, pal::gold.g, pal::gold.b);
    cairo_pattern_add_color_stop_rgb(p, 1.0, pal::gold_dark.r, pal::gold_dark.g, pal::gold_dark.b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // Drops only this function's reference; the context holds its own while the pattern is its
    // source.
    cairo_pattern_destroy(p);
    stroke(cr, line, line_px);
}

void stroke(cairo_t* cr, Rgb c, double line_px, double alpha) {
    set_colour(cr, c, alpha);
    set_line_px(cr, line_px);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void circle_path(cairo_t* cr, double cx, double cy, double r) {
    // Without a new sub-path, cairo would draw a line from the current point to the start of the
    // arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0.0, 2.0 * std::numbers::pi);
    cairo_close_path(cr);
}

// Points are transformed as they are added, so restoring the matrix keeps the ellipse but lets a
// later stroke have an even width. Neither radius may be zero, as that puts the context into an
// error state.
void ellipse_path(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    circle_path(cr, 0.0, 0.0, 1.0);
    cairo_restore(cr);
}

// Cairo joins the four corner arcs with straight edges. Keep r within half the shorter side, or
// the corners overlap.
void rounded_rect_path(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
    cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

void star_path(cairo_t* cr, double cx, double cy, double r_out, double r_in, int points, double turn_rad) {
    // Outer and inner corners alternate, so each step is half a point's angle: 36 degrees for five
    // points.
    const double step = std::numbers::pi / points;
    cairo_new_sub_path(cr);
    for (int i = 0; i < 2 * points; ++i) {
        const double a = turn_rad - std::numbers::pi / 2 + i * step;
        const double r = (i % 2 == 0) ? r_out : r_in;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void crescent_path(cairo_t* cr, double cx, double cy, double r, double dx, double dy, double r2) {
    const double d = std::hypot(dx, dy);
    // Handles nested and separate circles, and also ensures d is above zero for the division
    // below.
    if (d <= std::fabs(r - r2) || d >= r + r2) {
        circle_path(cr, cx, cy, r);
        return;
    }
    // The two crossing points sit at +-beta around the direction alpha of the shift, seen from
    // the outer centre. The outer arc goes round the far side; the inner arc comes back along
    // the side of the shifted circle that faces the outer centre.
    const double alpha = std::atan2(dy, dx);
    // Distance from the outer centre to the chord through the crossings. With r = 10, r2 = 8 and a
    // shift of (6, 0), a is 6, beta about 53 degrees and the crossings are (6, -8) and (6, 8).
    const double a = (r * r - r2 * r2 + d * d) / (2.0 * d);
    const double beta = std::acos(std::clamp(a / r, -1.0, 1.0));
    const double x2 = cx + dx, y2 = cy + dy;
    const double px_lo = cx + r * std::cos(alpha - beta), py_lo = cy + r * std::sin(alpha - beta);
    const double px_hi = cx + r * std::cos(alpha + beta), py_hi = cy + r * std::sin(alpha + beta);
    const double g_lo = std::atan2(py_lo - y2, px_lo - x2);
    const double g_hi = std::atan2(py_hi - y2, px_hi - x2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, alpha + beta, alpha - beta + 2.0 * pi);
    // From the low crossing back to the high one, through the angle alpha + pi on the inner circle.
    double end = g_hi;
    while (end > g_lo) end -= 2.0 * pi;
    double through = alpha + pi;
    while (through > g_lo) through -= 2.0 * pi;
    // In that example g_lo is -90 degrees, end is -270 and through is -180, so the decreasing arc
    // passes the side facing the outer centre.
    if (through >= end) {
        cairo_arc_negative(cr, x2, y2, r2, g_lo, end);
    } else {
        cairo_arc(cr, x2, y2, r2, g_lo, g_hi > g_lo ? g_hi : g_hi + 2.0 * pi);
    }
    cairo_close_path(cr);
}

void rose(cairo_t* cr, double cx, double cy, double r, Rgb petals, Rgb heart) {
    for (int i = 0; i < 5; ++i) {
        const double a = -std::numbers::pi / 2 + i * 2 * std::numbers::pi / 5;
        circle_path(cr, cx + 0.52 * r * std::cos(a), cy + 0.52 * r * std::sin(a), 0.5 * r);
        fill_stroke(cr, petals, pal::ink, 1.0);
    }
    // The half step puts the inner petals over the gaps between the outer ones, which are already
    // painted.
    for (int i = 0; i < 5; ++i) {
        const double a = -std::numbers::pi / 2 + (i + 0.5) * 2 * std::numbers::pi / 5;
        circle_path(cr, cx + 0.3 * r * std::cos(a), cy + 0.3 * r * std::sin(a), 0.28 * r);
        fill_stroke(cr, mix(petals, pal::cream_dark, 0.35), pal::ink, 0.7);
    }
    circle_path(cr, cx, cy, 0.2 * r);
    fill_stroke(cr, heart, pal::ink, 0.7);
}

void glow(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0.0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0.0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.5, c.r, c.g, c.b, alpha * 0.35);
    cairo_pattern_add_color_stop_rgba(p, 1.0, c.r, c.g, c.b, 0.0);
    cairo_set_source(cr, p);
    circle_path(cr, cx, cy, r);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void rays(cairo_t* cr, double cx, double cy, double r0, double r1, int count, Rgb c, double line_px, double alpha,
          double turn_rad) {
    for (int i = 0; i < count; ++i) {
        const double a = turn_rad + i * 2 * std::numbers::pi / count;
        cairo_move_to(cr, cx + r0 * std::cos(a), cy + r0 * std::sin(a));
        cairo_line_to(cr, cx + r1 * std::cos(a), cy + r1 * std::sin(a));
    }
    // One stroke for all rays keeps a translucent colour from building up where they overlap.
    stroke(cr, c, line_px, alpha);
}

void sparkle(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha) {
    star_path(cr, cx, cy, r, r * 0.22, 4);
    set_colour(cr, c, alpha);
    cairo_fill(cr);
}

double text_centred(cairo_t* cr, const char* text, double cx, double baseline, double size, bool bold, Rgb c,
                    double max_width) {
    cairo_select_font_face(cr, "DejaVu Serif", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text, &ext);
    if (max_width > 0.0 && ext.x_advance > max_width) {
        // Advance grows roughly in line with size, so text 300 wide at size 30 drops to size 20
        // for a limit of 200. It is measured again because hinting can upset the exact proportion.
        cairo_set_font_size(cr, size * max_width / ext.x_advance);
        cairo_text_extents(cr, text, &ext);
    }
    set_colour(cr, c);
    cairo_move_to(cr, cx - ext.x_advance / 2.0, baseline);
    cairo_show_text(cr, text);
    // Showing text leaves a current point at its end; clearing it keeps the next path from
    // starting there.
    cairo_new_path(cr);
    return ext.x_advance;
}

}  // namespace art
