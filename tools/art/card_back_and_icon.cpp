// The card back and the app icon.

#include <array>
#include <cmath>
#include <numbers>

#include "art_pieces.h"
#include "card_faces.h"
#include "paint.h"

namespace art {

namespace {

// An eight-rayed sun in a ring: the back's medallion, also the icon's card centre.
void sun_medallion(cairo_t* cr, double cx, double cy, double r) {
    glow(cr, cx, cy, r * 1.5, pal::gold_light, 0.45);
    // Ticks alternate long and short: with r = 40 they start at 41.6 and end at 52.8 for even i,
    // 46.4 for odd.
    for (int i = 0; i < 32; ++i) {
        const double a = i * 2 * pi / 32;
        const double r1 = r * ((i % 2) ? 1.16 : 1.32);
        cairo_move_to(cr, cx + r * 1.04 * std::cos(a), cy + r * 1.04 * std::sin(a));
        cairo_line_to(cr, cx + r1 * std::cos(a), cy + r1 * std::sin(a));
    }
    stroke(cr, pal::gold, 1.1);
    circle_path(cr, cx, cy, r);
    fill_stroke(cr, pal::indigo_deep, pal::gold, 2.0);
    circle_path(cr, cx, cy, r * 0.88);
    stroke(cr, pal::gold_dark, 0.8);
    // The darker star is turned by pi/8, half the pi/4 between its points, so its tips show
    // between those of the lighter star painted over it.
    star_path(cr, cx, cy, r * 0.78, r * 0.3, 8, pi / 8);
    fill_stroke(cr, pal::gold_dark, pal::gold_dark, 0.6);
    star_path(cr, cx, cy, r * 0.7, r * 0.26, 8);
    fill_gold_stroke(cr, cy - r * 0.7, cy + r * 0.7, pal::gold_dark, 0.8);
    circle_path(cr, cx, cy, r * 0.22);
    fill_stroke(cr, pal::cream, pal::gold_dark, 1.0);
    circle_path(cr, cx, cy, r * 0.09);
    fill_stroke(cr, pal::crimson, pal::gold_dark, 0.6);
}

}  // namespace

void draw_card_back(cairo_t* cr) {
    const double w = kCellWidth, h = kCellHeight, cx = w / 2, cy = h / 2;
    cairo_rectangle(cr, 0, 0, w, h);
    set_colour(cr, pal::indigo_deep);
    cairo_fill(cr);
    rounded_rect_path(cr, 5.5, 5.5, w - 11, h - 11, 8);
    stroke(cr, pal::gold, 2.2);

    // The field: indigo, lighter in the middle, under a fine diamond lattice with dots at its
    // crossings. The lattice runs through the centre so it mirrors both ways.
    rounded_rect_path(cr, 10, 10, w - 20, h - 20, 6);
    {
        // The outer radius of 180 just passes the panel's corners, about 177 from the centre (86
        // across, 155 down), so the darkest tone is reached there.
        cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 10, cx, cy, 180);
        cairo_pattern_add_color_stop_rgb(p, 0, pal::indigo_light.r, pal::indigo_light.g, pal::indigo_light.b);
        cairo_pattern_add_color_stop_rgb(p, 1, pal::indigo_deep.r, pal::indigo_deep.g, pal::indigo_deep.b);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
    }
    cairo_save(cr);
    // Clips to the panel path that cairo_fill_preserve kept. The clip also consumes that path, so
    // the lattice starts from an empty one.
    cairo_clip(cr);
    const double step = 12.0;
    // Each k adds two 45-degree lines, one per direction. k = 40 shifts them by 480, well past the
    // 241 (86 + 155) at which such a line leaves the panel; the clip trims the rest.
    for (int k = -40; k <= 40; ++k) {
        const double off = k * step;
        cairo_move_to(cr, cx + off - h, cy - h);
        cairo_line_to(cr, cx + off + h, cy + h);
        cairo_move_to(cr, cx + off + h, cy - h);
        cairo_line_to(cr, cx + off - h, cy + h);
    }
    // One stroke for the whole lattice: stroked line by line, the translucent gold would build up
    // where lines cross.
    stroke(cr, pal::gold, 0.6, 0.35);
    for (int i = -20; i <= 20; ++i) {
        for (int j = -20; j <= 20; ++j) {
            // Lines cross at half-step offsets (6 units) only where i and j are both even or both
            // odd: (1, 1) is a crossing, (1, 0) lies in the middle of a diamond. Testing against 0
            // also works for negative sums, whose remainder is -1.
            if ((i + j) % 2 != 0) continue;
            circle_path(cr, cx + i * step / 2, cy + j * step / 2, 0.9);
        }
    }
    set_colour(cr, pal::gold_light, 0.55);
    cairo_fill(cr);
    // Drops the clip, so the frame lines and corner fans are not cut by the panel.
    cairo_restore(cr);

    rounded_rect_path(cr, 16.5, 16.5, w - 33, h - 33, 4);
    stroke(cr, pal::gold, 1.2);
    rounded_rect_path(cr, 20.5, 20.5, w - 41, h - 41, 3);
    stroke(cr, pal::gold_dark, 0.8);
    // Corner fans.
    for (double sx : {-1.0, 1.0}) {
        for (double sy : {-1.0, 1.0}) {
            const double x = cx + sx * (w / 2 - 20.5), y = cy + sy * (h / 2 - 20.5);
            for (double r : {10.0, 16.0}) {
                // Without a new sub-path, cairo_arc would draw a line to the arc from any current
                // point.
                cairo_new_sub_path(cr);
                // Picks the quarter turn that faces into the card. Cairo's angles grow from +x
                // towards +y, which is downwards here, so the top left corner sweeps 0 to pi/2 and
                // the bottom right pi to 3 pi/2.
                const double a0 = sx < 0 ? (sy < 0 ? 0 : -pi / 2) : (sy < 0 ? pi / 2 : pi);
                cairo_arc(cr, x, y, r, a0, a0 + pi / 2);
                stroke(cr, pal::gold, 1.0);
            }
            star_path(cr, x, y, 5, 2, 4, pi / 4);
            fill_stroke(cr, pal::gold_light, pal::gold_dark, 0.6);
        }
    }

    // The medallion, with a crescent above and below, each opening away from the centre, and a
    // star on either side.
    sun_medallion(cr, cx, cy, 40);
    // s serves both axes: it places a crescent and a dot above or below the centre, and a side
    // star to the left or right. The dots at 64 fall between the medallion's longest ticks (52.8)
    // and the crescents' near edge (92 - 15 = 77).
    for (double s : {-1.0, 1.0}) {
        const double y = cy + s * 92;
        glow(cr, cx, y, 28, pal::gold_light, 0.35);
        crescent_path(cr, cx, y, 15, 0, s * 7, 13);
        fill_gold_stroke(cr, y - 15, y + 15, pal::gold_dark, 0.8);
        for (double k : {-1.0, 1.0}) {
            sparkle(cr, cx + k * 22, y - s * 4, 4, pal::cream, 0.9);
        }
        sparkle(cr, cx + s * 64, cy, 8, pal::gold_light);
        sparkle(cr, cx + s * 64, cy, 3, pal::white);
        circle_path(cr, cx, cy + s * 64, 2.2);
        set_colour(cr, pal::gold_light);
        cairo_fill(cr);
    }
}

void draw_icon(cairo_t* cr) {
    const double size = kIconSize, c = size / 2;
    cairo_save(cr);
    // CLEAR empties the whole surface, which leaves the corners transparent. The save and restore
    // around it bring back the normal operator, without which later drawing would erase too.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_restore(cr);

    rounded_rect_path(cr, 4, 4, size - 8, size - 8, 52);
    {
        cairo_pattern_t* p = cairo_pattern_create_radial(c, c * 0.8, 10, c, c, size * 0.75);
        cairo_pattern_add_color_stop_rgb(p, 0, pal::indigo_light.r, pal::indigo_light.g, pal::indigo_light.b);
        cairo_pattern_add_color_stop_rgb(p, 1, pal::night.r, pal::night.g, pal::night.b);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
    }
    // This save covers the clip and the card's shift and tilt; the matching restore must come
    // before the border, which is drawn upright in icon coordinates.
    cairo_save(cr);
    cairo_clip(cr);
    for (auto [x, y, r] :
         {std::array{40.0, 52.0, 5.0}, std::array{214.0, 44.0, 6.0}, std::array{30.0, 190.0, 4.0},
          std::array{222.0, 200.0, 5.0}, std::array{60.0, 226.0, 3.0}, std::array{200.0, 120.0, 3.0}}) {
        sparkle(cr, x, y, r, pal::gold_light, 0.9);
    }
    glow(cr, c, c, 120, pal::gold_light, 0.35);

    // One card, tilted a little, with a crescent over an open eye.
    cairo_translate(cr, c, c + 4);
    // A negative angle turns anticlockwise on screen, here by about 7 degrees. From here to the
    // restore, coordinates are relative to the card's centre, so the card spans -59 to 59 across
    // and -92 to 92 down.
    cairo_rotate(cr, -0.12);
    const double cw = 118, ch = 184;
    // The shadow goes down before the card, offset by 6 and 8, so only its right and lower edges
    // stay visible.
    rounded_rect_path(cr, -cw / 2 + 6, -ch / 2 + 8, cw, ch, 10);
    set_colour(cr, pal::night, 0.5);
    cairo_fill(cr);
    rounded_rect_path(cr, -cw / 2, -ch / 2, cw, ch, 10);
    fill_stroke(cr, pal::cream, pal::gold_dark, 2.0);
    rounded_rect_path(cr, -cw / 2 + 8, -ch / 2 + 8, cw - 16, ch - 16, 6);
    {
        cairo_pattern_t* p = cairo_pattern_create_linear(0, -ch / 2, 0, ch / 2);
        cairo_pattern_add_color_stop_rgb(p, 0, pal::indigo_deep.r, pal::indigo_deep.g, pal::indigo_deep.b);
        cairo_pattern_add_color_stop_rgb(p, 1, pal::indigo.r, pal::indigo.g, pal::indigo.b);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        stroke(cr, pal::gold, 2.4);
    }
    glow(cr, 0, -44, 36, pal::gold_light, 0.6);
    crescent_path(cr, 0, -44, 22, 9, -6, 19);
    fill_gold_stroke(cr, -66, -22, pal::gold_dark, 1.2);
    // The eye.
    glow(cr, 0, 26, 52, pal::teal_light, 0.35);
    cairo_move_to(cr, -44, 26);
    // The curves stop short of their control points: the lids peak at y = 6.5 and 45.5, not 0 and
    // 52, which leaves room for the iris, spanning 10 to 42.
    cairo_curve_to(cr, -22, 0, 22, 0, 44, 26);
    cairo_curve_to(cr, 22, 52, -22, 52, -44, 26);
    cairo_close_path(cr);
    fill_stroke(cr, pal::white, pal::gold, 3.2);
    circle_path(cr, 0, 26, 16);
    {
        // The inner circle sits up and to the left, on the side where the white glint is added
        // later.
        cairo_pattern_t* p = cairo_pattern_create_radial(-4, 21, 2, 0, 26, 16);
        cairo_pattern_add_color_stop_rgb(p, 0, pal::teal_light.r, pal::teal_light.g, pal::teal_light.b);
        cairo_pattern_add_color_stop_rgb(p, 1, pal::teal_dark.r, pal::teal_dark.g, pal::teal_dark.b);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        stroke(cr, pal::ink, 1.4);
    }
    circle_path(cr, 0, 26, 7);
    set_colour(cr, pal::night);
    cairo_fill(cr);
    circle_path(cr, -4.5, 21.5, 3);
    set_colour(cr, pal::white);
    cairo_fill(cr);
    // Rays of sight fanning above the lid.
    for (int i = 0; i < 7; ++i) {
        // Angles run from -0.82 pi to -0.18 pi, evenly about straight up (i = 3 gives -0.5 pi).
        // The ends lie on two ellipses, flatter than circles to follow the lid; the middle ray
        // runs from y = -4 to -16.
        const double a = -pi * (0.82 - 0.64 * i / 6.0);
        cairo_move_to(cr, 50 * std::cos(a), 26 + 30 * std::sin(a));
        cairo_line_to(cr, 60 * std::cos(a), 26 + 42 * std::sin(a));
    }
    stroke(cr, pal::gold, 2.2);
    sparkle(cr, -36, -70, 6, pal::cream);
    sparkle(cr, 38, -18, 5, pal::cream);
    cairo_restore(cr);

    // A 3-wide line centred 5.5 in covers 4 to 7, so its outer side meets the edge of the
    // background, which is inset by 4.
    rounded_rect_path(cr, 5.5, 5.5, size - 11, size - 11, 51);
    stroke(cr, pal::gold, 3.0);
}

}  // namespace art
