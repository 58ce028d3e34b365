/*
 * Paints the central picture of each major arcana card and supplies the numeral, name and two sky
 * colours that go with it, all looked up by the same card number from 0 to 21. Each emblem is a
 * function that layers shapes from back to front on the cairo context, so call order is the only
 * depth there is. The sky colours are returned, not painted, and nothing here clips: many shapes
 * run on to x = 80 or y = 120, beyond the window, so sky and clip belong to the caller. Shared
 * pieces come first, then the emblems, then the lookups.
 */
#include "major_emblems.h"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include "suit_symbols.h"

namespace art {

namespace {

// Indexed by card number, with "0" for the unnumbered start of the series. The names, the emblem
// table and the case labels of the sky functions rely on the same order, so a change here has to
// be made in all of them.
constexpr std::array<const char*, 22> kNumerals = {"0",    "I",    "II",    "III", "IV",  "V",    "VI",  "VII",
                                                   "VIII", "IX",   "X",     "XI",  "XII", "XIII", "XIV", "XV",
                                                   "XVI",  "XVII", "XVIII", "XIX", "XX",  "XXI"};

// The order puts Strength at 8 and Justice at 11, and the emblem table below does the same;
// swapping the two in one place would print a name over the wrong picture.
constexpr std::array<const char*, 22> kNames = {
    "The Fool",       "The Magician", "The High Priestess", "The Empress", "The Emperor",      "The Hierophant",
    "The Lovers",     "The Chariot",  "Strength",           "The Hermit",  "Wheel of Fortune", "Justice",
    "The Hanged Man", "Death",        "Temperance",         "The Devil",   "The Tower",        "The Star",
    "The Moon",       "The Sun",      "Judgement",          "The World"};

// ---------------------------------------------------------------------------------------------
// Pieces several emblems share. Coordinates are window coordinates: origin at the window's
// centre, x to the right, y down, the window spanning about -72..72 by -112..112.

struct Hands {
    // Centres of the two hands, l for the viewer's left and r for the right. person() applies no
    // transform of its own, so the values are in the caller's coordinates and can be used at once
    // to place something in a hand.
    double lx, ly, rx, ry;
};

// A simple standing figure with its feet at (x, feet_y). Arm angles are measured from hanging
// straight down (0) outwards (pi/2 horizontal, pi straight up); "left" is the viewer's left.
Hands person(cairo_t* cr, double x, double feet_y, double h, Rgb cloth, double arm_left, double arm_right) {
    // All proportions are fractions of h measured up from the feet, and y grows downwards, hence
    // the subtractions. With feet at 64 and h = 78 the shoulders are at about 4.7, the hips at
    // 31.2 and the hem at 43.7. The top of the head lies exactly h above the feet.
    const double shoulders = feet_y - h * 0.76, hips = feet_y - h * 0.42, hem = feet_y - h * 0.26;
    const double head_r = h * 0.095;
    const double head_y = feet_y - h + head_r;
    const Rgb dark = mix(cloth, pal::ink, 0.45);
    // Legs.
    for (double s : {-1.0, 1.0}) {
        // Legs start at the hips, above the hem, so the tunic painted later hides where they
        // begin.
        cairo_move_to(cr, x + s * h * 0.05, hips);
        cairo_line_to(cr, x + s * h * 0.08, feet_y - h * 0.02);
    }
    stroke(cr, pal::ink, h * 0.075);
    // Arms, behind the tunic's edge.
    const double arm_len = h * 0.34;
    // Both members are filled in by the loop below, one for each value of s.
    Hands hands{};
    for (double s : {-1.0, 1.0}) {
        const double a = (s < 0) ? arm_left : arm_right;
        const double sx = x + s * h * 0.10, sy = shoulders + h * 0.03;
        // The factor s mirrors the sideways part, so one angle means the same gesture on either
        // side. For the Fool's right arm, h = 78 and an angle of 2.4 move the hand about 17.9
        // outwards and 19.6 up from the shoulder, ending near (35.7, -12.5).
        const double ex = sx + s * arm_len * std::sin(a), ey = sy + arm_len * std::cos(a);
        // The arm is stroked wide in ink and then narrower in cloth, which leaves an outline of
        // 0.015 h on each side. cairo_stroke consumes the path, so the line has to be laid down
        // again for the second pass. Other pieces in this file outline their lines in the same
        // way.
        cairo_move_to(cr, sx, sy);
        cairo_line_to(cr, ex, ey);
        stroke(cr, pal::ink, h * 0.085);
        cairo_move_to(cr, sx, sy);
        cairo_line_to(cr, ex, ey);
        stroke(cr, dark, h * 0.055);
        circle_path(cr, ex, ey, h * 0.04);
        fill_stroke(cr, pal::cream, pal::ink, 0.7);
        if (s < 0) {
            hands.lx = ex;
            hands.ly = ey;
        } else {
            hands.rx = ex;
            hands.ry = ey;
        }
    }
    // Tunic.
    cairo_move_to(cr, x - h * 0.11, shoulders);
    cairo_line_to(cr, x + h * 0.11, shoulders);
    cairo_line_to(cr, x + h * 0.18, hem);
    cairo_line_to(cr, x - h * 0.18, hem);
    cairo_close_path(cr);
    fill_stroke(cr, cloth, pal::ink, 1.0);
    cairo_move_to(cr, x - h * 0.13, hips - h * 0.04);
    cairo_line_to(cr, x + h * 0.13, hips - h * 0.04);
    stroke(cr, pal::gold, h * 0.03);
    // Head.
    circle_path(cr, x, head_y, head_r);
    fill_stroke(cr, pal::cream, pal::ink, 1.0);
    return hands;
}

// A puffy cloud of `n` overlapping discs along a line from (x0, y) to (x1, y).
void cloud(cairo_t* cr, double x0, double x1, double y, double r, Rgb c, int n = 5) {
    // Discs grow from 0.75 r at the ends to 1.1 r in the middle and are lifted by the same sine,
    // which gives the domed top. With r = 13 the middle disc has a radius of 14.3 and sits about 5
    // higher. A single disc takes t = 0.5, as the general formula would divide by zero.
    for (int i = 0; i < n; ++i) {
        const double t = (n == 1) ? 0.5 : static_cast<double>(i) / (n - 1);
        const double rr = r * (0.75 + 0.35 * std::sin(t * pi));
        circle_path(cr, x0 + (x1 - x0) * t, y - rr * 0.35 * std::sin(t * pi), rr);
    }
    // The rectangle fills the hollows between the discs and gives the cloud its solid lower body.
    cairo_rectangle(cr, x0, y - r * 0.2, x1 - x0, r * 0.9);
    set_colour(cr, c);
    cairo_fill(cr);
}

// A slender tower with a crenellated top, from `top` down to `bottom`, centred on x.
void tower(cairo_t* cr, double x, double top, double bottom, double w, Rgb c) {
    cairo_rectangle(cr, x - w / 2, top, w, bottom - top);
    fill_stroke(cr, c, pal::ink, 1.0);
    // The width is split into five equal parts, merlon and gap by turns, so three merlons start at
    // parts 0, 2 and 4. They stand on the wall, so the tower rises 1.2 parts above `top`; for a
    // width of 18 that is about 4.3.
    const double mw = w / 5;
    for (int i = 0; i < 3; ++i) {
        cairo_rectangle(cr, x - w / 2 + i * 2 * mw, top - mw * 1.2, mw, mw * 1.2);
    }
    fill_stroke(cr, c, pal::ink, 0.8);
    cairo_move_to(cr, x, top + w * 0.6);
    cairo_line_to(cr, x, top + w * 1.1);
    stroke(cr, pal::gold_light, w * 0.22);
}

// A flame or a falling drop: a teardrop pointing up (turn 0) or down (turn pi).
void teardrop(cairo_t* cr, double x, double y, double h, Rgb fill, Rgb line, double turn = 0.0) {
    // The shape runs from 0.6 h above (x, y) to about 0.39 h below it, so h is close to its full
    // height. The path is built in the turned frame and keeps its place after the restore; filling
    // and outlining then happen in the caller's frame.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, turn);
    cairo_move_to(cr, 0, -h * 0.6);
    cairo_curve_to(cr, h * 0.25, -h * 0.2, h * 0.35, h * 0.1, h * 0.2, h * 0.3);
    cairo_curve_to(cr, h * 0.1, h * 0.42, -h * 0.1, h * 0.42, -h * 0.2, h * 0.3);
    cairo_curve_to(cr, -h * 0.35, h * 0.1, -h * 0.25, -h * 0.2, 0, -h * 0.6);
    cairo_close_path(cr);
    cairo_restore(cr);
    fill_stroke(cr, fill, line, 0.8);
}

// The figure-of-eight sign of infinity, `a` pixels from centre to each loop's end.
void infinity(cairo_t* cr, double cx, double cy, double a) {
    // Traces a lemniscate twice, a wide dark line and then a narrow light one. At t = 0 the point
    // is (cx + a, cy), and at t = pi / 2 it passes through the centre. The divisor d stays between
    // 1 and 2, so the division is never at risk.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i <= 96; ++i) {
            const double t = i * 2 * pi / 96;
            const double d = 1 + std::sin(t) * std::sin(t);
            const double x = cx + a * std::cos(t) / d, y = cy + a * std::sin(t) * std::cos(t) / d;
            if (i == 0) cairo_move_to(cr, x, y);
            else cairo_line_to(cr, x, y);
        }
        cairo_close_path(cr);
        if (pass == 0) stroke(cr, pal::gold_dark, 6.0);
        else stroke(cr, pal::gold_light, 3.0);
    }
}

// A feathered wing from the root (x, y) towards `side` (-1 left, 1 right).
void wing(cairo_t* cr, double x, double y, double side, double span, Rgb c) {
    // The leading edge runs from the root to the tip, and the feathers bring the outline back.
    // Multiplying each x offset by `side` mirrors the wing, so a pair needs two calls with
    // opposite signs.
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, x + side * span * 0.3, y - span * 0.55, x + side * span * 0.8, y - span * 0.6, x + side * span,
                   y - span * 0.45);
    // Scalloped trailing edge: one bump per feather.
    const int feathers = 5;
    for (int i = 0; i < feathers; ++i) {
        // t counts from the tip (0) to the root (1), which makes the outline continue where the
        // leading edge ended. With span 66 the tip is 66 out and 29.7 up, each feather takes 13.2
        // of the width, and the last ends 13.2 below the root, where the path closes.
        const double t0 = static_cast<double>(i) / feathers, t1 = static_cast<double>(i + 1) / feathers;
        const double ax = x + side * span * (1 - t0), ay = y - span * 0.45 * (1 - t0) + span * 0.2 * t0;
        const double bx = x + side * span * (1 - t1), by = y - span * 0.45 * (1 - t1) + span * 0.2 * t1;
        cairo_curve_to(cr, ax, ay + span * 0.22, bx + side * span * 0.05, by + span * 0.22, bx, by);
    }
    cairo_close_path(cr);
    fill_stroke(cr, c, pal::ink, 1.0);
    // Four ribs mark the joints between the five feathers, at t = 0.2 to 0.8. Starting at 1 leaves
    // out the tip, where no two feathers meet.
    for (int i = 1; i < feathers; ++i) {
        const double t = static_cast<double>(i) / feathers;
        cairo_move_to(cr, x + side * span * 0.12, y - span * 0.12);
        cairo_line_to(cr, x + side * span * (1 - t), y - span * 0.45 * (1 - t) + span * 0.2 * t + span * 0.12);
    }
    stroke(cr, mix(c, pal::ink, 0.35), 0.7);
}

// A small crown: a band with three points topped by pearls.
void small_crown(cairo_t* cr, double cx, double cy, double w) {
    // The height follows from the width, so one number scales the crown. The middle point rises
    // 0.2 h above its neighbours: for w = 52, h is 28.6 and the point stands about 20 above the
    // centre.
    const double h = w * 0.55;
    cairo_move_to(cr, cx - w / 2, cy + h / 2);
    cairo_line_to(cr, cx - w / 2, cy - h / 2);
    cairo_line_to(cr, cx - w / 4, cy);
    cairo_line_to(cr, cx, cy - h / 2 - h * 0.2);
    cairo_line_to(cr, cx + w / 4, cy);
    cairo_line_to(cr, cx + w / 2, cy - h / 2);
    cairo_line_to(cr, cx + w / 2, cy + h / 2);
    cairo_close_path(cr);
    fill_gold_stroke(cr, cy - h, cy + h / 2, pal::ink, 1.0);
    // These pearl positions repeat the three upper points of the outline; -0.7 h is the -h / 2 - h
    // * 0.2 used there. Changing the outline means changing them too.
    for (auto [x, y] : {std::pair{cx - w / 2, cy - h / 2}, {cx, cy - h * 0.7}, {cx + w / 2, cy - h / 2}}) {
        circle_path(cr, x, y, w * 0.07);
        fill_stroke(cr, pal::white, pal::ink, 0.5);
    }
    circle_path(cr, cx, cy + h * 0.25, w * 0.07);
    fill_stroke(cr, pal::crimson_light, pal::ink, 0.5);
}

// A small cup, tilted by `turn`, used where a suit symbol would be too grand.
void chalice(cairo_t* cr, double x, double y, double h, double turn) {
    // Bowl, stem and foot are three closed shapes in one path, so they are filled and outlined by
    // a single call. (x, y) is the point where the bowl meets the stem, and the cup tilts about
    // it.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, turn);
    cairo_move_to(cr, -h * 0.3, -h * 0.45);
    cairo_curve_to(cr, -h * 0.3, -h * 0.1, -h * 0.1, 0, 0, 0);
    cairo_curve_to(cr, h * 0.1, 0, h * 0.3, -h * 0.1, h * 0.3, -h * 0.45);
    cairo_close_path(cr);
    cairo_rectangle(cr, -h * 0.04, 0, h * 0.08, h * 0.35);
    cairo_move_to(cr, -h * 0.2, h * 0.45);
    cairo_line_to(cr, 0, h * 0.3);
    cairo_line_to(cr, h * 0.2, h * 0.45);
    cairo_close_path(cr);
    cairo_restore(cr);
    // Because the restore comes first, the vertical range given here is measured in the caller's
    // frame and stays upright while the cup itself is tilted.
    fill_gold_stroke(cr, y - h / 2, y + h / 2, pal::ink, 1.0);
}

// Spiral ram's horn curling outwards from (x, y); `side` -1 curls left, 1 right.
void ram_horn(cairo_t* cr, double x, double y, double side, double r) {
    // Two passes over the same points, dark and wide and then light and narrow, leave a dark edge
    // round the horn.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i <= 48; ++i) {
            const double t = i / 48.0;
            const double a = -pi / 2 + side * t * 2.2 * pi;
            // The radius shrinks from r to a quarter of r while the angle covers 2.2 pi, a little
            // over one turn, which winds the line inwards. The curve starts level with y, as its
            // centre lies r below.
            const double rr = r * (1.0 - 0.75 * t);
            const double px = x + side * r * 0.2 + rr * std::cos(a) * side;
            const double py = y + r + rr * std::sin(a);
            if (i == 0) cairo_move_to(cr, px, py);
            else cairo_line_to(cr, px, py);
        }
        if (pass == 0) stroke(cr, pal::ink, r * 0.55);
        else stroke(cr, pal::gold_light, r * 0.32);
    }
}

// A bone from (x0, y0) to (x1, y1) with a double knob at each end.
void bone(cairo_t* cr, double x0, double y0, double x1, double y1) {
    // (ux, uy) is the unit vector along the bone and (-uy, ux) the one across it. The two ends
    // have to differ, since the length is a divisor. For the ends (-28, 24) and (28, 66) the
    // length is 70 and the direction (0.8, 0.6).
    const double len = std::hypot(x1 - x0, y1 - y0);
    const double ux = (x1 - x0) / len, uy = (y1 - y0) / len;
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    stroke(cr, pal::ink, 7.0);
    // The third value points away from the shaft at each end, so the knobs sit 1.5 beyond it and
    // 3.6 to either side. For the bone above, one knob of the first end lands at about (-31.4,
    // 26).
    for (auto [x, y, dir] : {std::array{x0, y0, -1.0}, std::array{x1, y1, 1.0}}) {
        for (double k : {-1.0, 1.0}) {
            circle_path(cr, x + dir * ux * 1.5 - k * uy * 3.6, y + dir * uy * 1.5 + k * ux * 3.6, 4.2);
            fill_stroke(cr, pal::cream, pal::ink, 1.0);
        }
    }
    // The light core goes on last so that it runs over the knobs' inner outlines and joins shaft
    // and ends into one shape.
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    stroke(cr, pal::cream, 4.6);
}

// Draws a column whose shaft runs from `top` to `bottom`, with a slab, a rounded bulb and a foot
// in gold. The slab and the bulb stand above the shaft, so the whole reaches 21 higher than `top`:
// a column with top -60 ends at -81. `body` and `line` colour the shaft alone.
void pillar(cairo_t* cr, double x, double top, double bottom, double w, Rgb body, Rgb line) {
    cairo_rectangle(cr, x - w / 2, top, w, bottom - top);
    fill_stroke(cr, body, line, 1.2);
    cairo_rectangle(cr, x - w * 0.7, top - 8, w * 1.4, 8);
    fill_gold_stroke(cr, top - 8, top, pal::ink, 1.0);
    ellipse_path(cr, x, top - 14, w * 0.45, 7);
    fill_gold_stroke(cr, top - 21, top - 7, pal::ink, 1.0);
    cairo_rectangle(cr, x - w * 0.7, bottom - 10, w * 1.4, 10);
    fill_gold_stroke(cr, bottom - 10, bottom, pal::ink, 1.0);
}

// Draws a key turned about the current origin, which lies on the shaft; the caller translates to
// the place where it should pivot. Fill rule and rotation are both undone by the final restore.
void key(cairo_t* cr, double turn, Rgb metal) {
    cairo_save(cr);
    cairo_rotate(cr, turn);
    // Bow at the top, shaft down, bit at the end.
    circle_path(cr, 0, -34, 10);
    circle_path(cr, 0, -34, 5);
    // With the even-odd rule the smaller circle becomes a hole, leaving a ring between radius 5
    // and 10. The path is preserved so that the stroke can outline both circles, and the ordinary
    // rule returns before the solid shaft is filled.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    set_colour(cr, metal);
    cairo_fill_preserve(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    stroke(cr, pal::ink, 1.0);
    cairo_rectangle(cr, -3, -24, 6, 58);
    fill_stroke(cr, metal, pal::ink, 1.0);
    // The bit is one outline with a notch between y = 26 and y = 30, which leaves two teeth.
    cairo_move_to(cr, 3, 20);
    cairo_line_to(cr, 14, 20);
    cairo_line_to(cr, 14, 26);
    cairo_line_to(cr, 9, 26);
    cairo_line_to(cr, 9, 30);
    cairo_line_to(cr, 14, 30);
    cairo_line_to(cr, 14, 34);
    cairo_line_to(cr, 3, 34);
    cairo_close_path(cr);
    fill_stroke(cr, metal, pal::ink, 1.0);
    cairo_restore(cr);
}

// Leaves a closed heart as the current path and paints nothing; the caller fills or strokes it.
// The point lies 0.95 s below the centre and the cleft 0.5 s above it, s being half of w. With w =
// 74 that is about 35 below and 18.5 above.
void heart_path(cairo_t* cr, double cx, double cy, double w) {
    const double s = w / 2;
    cairo_move_to(cr, cx, cy + s * 0.95);
    cairo_curve_to(cr, cx - s * 0.4, cy + s * 0.55, cx - s * 1.05, cy + s * 0.1, cx - s, cy - s * 0.35);
    cairo_curve_to(cr, cx - s * 0.95, cy - s * 0.9, cx - s * 0.2, cy - s * 1.0, cx, cy - s * 0.5);
    cairo_curve_to(cr, cx + s * 0.2, cy - s * 1.0, cx + s * 0.95, cy - s * 0.9, cx + s, cy - s * 0.35);
    cairo_curve_to(cr, cx + s * 1.05, cy + s * 0.1, cx + s * 0.4, cy + s * 0.55, cx, cy + s * 0.95);
    cairo_close_path(cr);
}

// Fills the window's full width from a wavy surface at `top` down past the lower edge. It is
// opaque, so whatever was painted there before is hidden: draw what should dip behind the surface
// first, and what should stand in the water afterwards.
void water(cairo_t* cr, double top, Rgb c) {
    cairo_move_to(cr, -80, top);
    // Each step adds one wave 20 wide that starts and ends at `top`, so neighbours join without a
    // corner in height. The last one ends at x = 100, beyond the window's edge, before the outline
    // turns down.
    for (int i = 0; i <= 8; ++i) {
        const double x = -80 + i * 20;
        cairo_curve_to(cr, x + 5, top - 3, x + 15, top + 3, x + 20, top);
    }
    cairo_line_to(cr, 80, 120);
    cairo_line_to(cr, -80, 120);
    cairo_close_path(cr);
    // The darkening ends at y = 112, the window's lower edge, so shallow water passes through the
    // same range of colour in less height than deep water.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, top, 0, 112);
    const Rgb deep = mix(c, pal::indigo_deep, 0.5);
    cairo_pattern_add_color_stop_rgb(p, 0, c.r, c.g, c.b);
    cairo_pattern_add_color_stop_rgb(p, 1, deep.r, deep.g, deep.b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Ripples are dashes 10 wide and 22 apart, in four rows; odd rows start 10 further right so
    // that the dashes do not line up in columns. The lowest row lies at top + 29.
    for (int row = 0; row < 4; ++row) {
        const double y = top + 8 + row * 7;
        const double off = (row % 2) * 10;
        for (double x = -70 + off; x < 70; x += 22) {
            cairo_move_to(cr, x, y);
            cairo_curve_to(cr, x + 3, y - 2, x + 7, y - 2, x + 10, y);
        }
    }
    stroke(cr, pal::teal_light, 0.9, 0.8);
}

// Fills everything below a gently rolling ridge near y with one flat colour, down past the window.
// Callers use it as ground, so the towers, figures or water that should show in front of it have
// to be drawn after it.
void hills(cairo_t* cr, double y, Rgb c) {
    cairo_move_to(cr, -80, y + 6);
    cairo_curve_to(cr, -40, y - 8, -10, y + 4, 20, y - 4);
    cairo_curve_to(cr, 40, y - 10, 60, y + 2, 80, y - 2);
    cairo_line_to(cr, 80, 120);
    cairo_line_to(cr, -80, 120);
    cairo_close_path(cr);
    set_colour(cr, c);
    cairo_fill(cr);
}

// ---------------------------------------------------------------------------------------------
// The 22 emblems.

void fool(cairo_t* cr) {
    // Glow, disc and rays share the centre (36, -74). The range passed with the gold fill is the
    // disc's own top and bottom, -74 - 14 and -74 + 14, and has to move with the disc if it is
    // shifted.
    glow(cr, 36, -74, 44, pal::gold_light, 0.6);
    circle_path(cr, 36, -74, 14);
    fill_gold_stroke(cr, -88, -60, pal::gold_dark, 1.0);
    rays(cr, 36, -74, 18, 26, 12, pal::gold_light, 1.6, 0.9);
    // Far mountains, then the cliff whose edge is on the right.
    cairo_move_to(cr, -80, 30);
    // The mountains span the window and are painted at 0.7 opacity, so the sky tints them and they
    // stay behind the solid cliff.
    cairo_line_to(cr, -56, 0);
    cairo_line_to(cr, -38, 18);
    cairo_line_to(cr, -12, -14);
    cairo_line_to(cr, 14, 16);
    cairo_line_to(cr, 36, -2);
    cairo_line_to(cr, 80, 34);
    cairo_line_to(cr, 80, 120);
    cairo_line_to(cr, -80, 120);
    cairo_close_path(cr);
    set_colour(cr, pal::indigo_light, 0.7);
    cairo_fill(cr);
    // The cliff breaks off between x = 34 and x = 44, and the mountains stay visible in the gap to
    // its right. Its upper edge lies near y = 64, the height given for the traveller's feet.
    cairo_move_to(cr, -80, 66);
    cairo_curve_to(cr, -40, 58, 0, 60, 34, 64);
    cairo_line_to(cr, 42, 72);
    cairo_line_to(cr, 36, 84);
    cairo_line_to(cr, 44, 98);
    cairo_line_to(cr, 38, 120);
    cairo_line_to(cr, -80, 120);
    cairo_close_path(cr);
    {
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 60, 0, 112);
        cairo_pattern_add_color_stop_rgb(p, 0, pal::stone.r, pal::stone.g, pal::stone.b);
        cairo_pattern_add_color_stop_rgb(p, 1, pal::indigo.r, pal::indigo.g, pal::indigo.b);
        cairo_set_source(cr, p);
        // Preserving the path lets the outline below reuse the cliff's shape without building it
        // again.
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        stroke(cr, pal::ink, 1.2);
    }
    // The traveller walking towards the edge, staff and bundle over the shoulder.
    const Hands hands = person(cr, 10, 64, 78, pal::crimson_light, 0.5, 2.4);
    // The staff is placed from the returned hand position, so it follows if the arm angle changes.
    // Its offsets (-10, 18) and (14, -26) form a line that passes within half a pixel of the
    // hand's centre.
    cairo_move_to(cr, hands.rx - 10, hands.ry + 18);
    cairo_line_to(cr, hands.rx + 14, hands.ry - 26);
    stroke(cr, pal::ink, 4.0);
    cairo_move_to(cr, hands.rx - 10, hands.ry + 18);
    cairo_line_to(cr, hands.rx + 14, hands.ry - 26);
    stroke(cr, pal::gold_dark, 2.2);
    circle_path(cr, hands.rx + 16, hands.ry - 22, 9);
    fill_stroke(cr, pal::crimson, pal::ink, 1.0);
    cairo_move_to(cr, hands.rx + 10, hands.ry - 28);
    cairo_line_to(cr, hands.rx + 20, hands.ry - 30);
    stroke(cr, pal::gold_light, 1.6);
    rose(cr, hands.lx - 4, hands.ly - 4, 6, pal::white, pal::gold);
    // The little dog leaping at his heels.
    const double dx = -38, dy = 44;
    cairo_move_to(cr, dx - 13, dy - 3);
    cairo_curve_to(cr, dx - 22, dy - 10, dx - 22, dy - 18, dx - 18, dy - 20);
    stroke(cr, pal::ink, 2.4);
    // Each array holds one leg as start and end point, relative to the dog's centre. The legs are
    // stroked before the body, whose ellipse then covers their upper ends.
    for (auto [x0, y0, x1, y1] :
         {std::array{dx - 10, dy + 2, dx - 16, dy + 14}, std::array{dx - 6, dy + 3, dx - 8, dy + 16},
          std::array{dx + 8, dy + 2, dx + 14, dy + 12}, std::array{dx + 11, dy + 1, dx + 20, dy + 8}}) {
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
    }
    stroke(cr, pal::ink, 3.2);
    ellipse_path(cr, dx, dy, 15, 7);
    fill_stroke(cr, pal::white, pal::ink, 1.2);
    circle_path(cr, dx + 15, dy - 8, 6.5);
    fill_stroke(cr, pal::white, pal::ink, 1.2);
    ellipse_path(cr, dx + 22, dy - 6, 4.5, 3);
    fill_stroke(cr, pal::white, pal::ink, 1.0);
    cairo_move_to(cr, dx + 11, dy - 13);
    cairo_line_to(cr, dx + 9, dy - 22);
    cairo_line_to(cr, dx + 16, dy - 14);
    cairo_close_path(cr);
    fill_stroke(cr, pal::cream_dark, pal::ink, 0.9);
    circle_path(cr, dx + 17, dy - 9, 1.2);
    set_colour(cr, pal::ink);
    cairo_fill(cr);
}

// Lays out the magician's table: the infinity sign at the top, the raised wand in the middle, and
// the four suit symbols standing on the table top. The cloth runs to y = 124, past the window's
// lower edge, so no hem shows.
void magician(cairo_t* cr) {
    glow(cr, 0, -30, 80, pal::gold_light, 0.35);
    infinity(cr, 0, -80, 30);
    for (double x : {-50.0, 50.0}) rose(cr, x, -52, 10, pal::crimson_light, pal::gold);
    // The wand raised upright, white at both ends.
    cairo_rectangle(cr, -4, -58, 8, 86);
    fill_stroke(cr, pal::cream, pal::ink, 1.2);
    // The knobs sit on the two ends of the rod, which starts at -58 and is 86 long, ending at 28.
    for (double y : {-58.0, 28.0}) {
        circle_path(cr, 0, y, 6);
        fill_stroke(cr, pal::white, pal::ink, 1.1);
    }
    rays(cr, 0, -58, 9, 16, 8, pal::gold_light, 1.2, 0.9);
    // The table with the four tools of the suits.
    cairo_rectangle(cr, -66, 54, 132, 10);
    fill_gold_stroke(cr, 54, 64, pal::ink, 1.0);
    cairo_rectangle(cr, -58, 64, 116, 60);
    fill_stroke(cr, pal::crimson, pal::ink, 1.0);
    cairo_move_to(cr, -58, 74);
    cairo_line_to(cr, 58, 74);
    stroke(cr, pal::gold, 1.2);
    // The centres differ because the sizes do: y plus half the size comes to 54, 53, 53 and 53, so
    // all four end at the table top, whose upper edge is at 54. A new size needs a new y.
    draw_suit_symbol(cr, Suit::cups, -44, 40, 28);
    draw_suit_symbol(cr, Suit::swords, -16, 36, 34);
    draw_suit_symbol(cr, Suit::pentacles, 16, 43, 20);
    draw_suit_symbol(cr, Suit::wands, 44, 36, 34);
}

void high_priestess(cairo_t* cr) {
    // The veil hung between the pillars, sewn with pomegranates.
    cairo_rectangle(cr, -40, -70, 80, 190);
    set_colour(cr, pal::teal_dark);
    cairo_fill(cr);
    // Odd rows are shifted by half a column, which would put their fourth fruit at x = 40, right
    // on the veil's edge. The check below drops it, so rows hold four and three fruits by turns.
    for (int row = 0; row < 7; ++row) {
        for (int col = 0; col < 4; ++col) {
            const double x = -30 + col * 20 + (row % 2) * 10, y = -58 + row * 26;
            if (x > 36) continue;
            circle_path(cr, x, y, 4);
            fill_stroke(cr, pal::crimson, pal::gold_dark, 0.6);
        }
    }
    pillar(cr, -52, -60, 112, 20, pal::indigo_deep, pal::gold);
    pillar(cr, 52, -60, 112, 20, pal::cream, pal::ink);
    text_centred(cr, "B", -52, 0, 14, true, pal::cream);
    text_centred(cr, "J", 52, 0, 14, true, pal::ink);
    // The triple moon: waxing, full, waning.
    circle_path(cr, 0, -70, 12);
    fill_stroke(cr, pal::white, pal::gold_dark, 1.0);
    // The two crescents differ in the sign of the offset as well as of x, which makes them mirror
    // images on either side of the full disc.
    crescent_path(cr, -22, -70, 10, -6, 0, 9);
    fill_stroke(cr, pal::gold_light, pal::gold_dark, 0.9);
    crescent_path(cr, 22, -70, 10, 6, 0, 9);
    fill_stroke(cr, pal::gold_light, pal::gold_dark, 0.9);
    // The scroll of hidden law.
    cairo_rectangle(cr, -18, -6, 36, 30);
    fill_stroke(cr, pal::cream, pal::ink, 1.1);
    // The rolls lie on the upper and lower edge of the sheet, -6 and -6 + 30 = 24, and hide its
    // cut ends.
    for (double y : {-6.0, 24.0}) {
        ellipse_path(cr, 0, y, 22, 4);
        fill_stroke(cr, pal::cream_dark, pal::ink, 1.0);
    }
    for (double y : {4.0, 10.0, 16.0}) {
        cairo_move_to(cr, -12, y);
        cairo_line_to(cr, 12, y);
    }
    stroke(cr, pal::gold_dark, 1.0);
    // The crescent at her feet.
    crescent_path(cr, 0, 82, 22, 0, -9, 20);
    fill_gold_stroke(cr, 60, 104, pal::ink, 1.0);
}

void empress(cairo_t* cr) {
    glow(cr, 0, -40, 70, pal::gold_light, 0.3);
    for (int i = 0; i < 9; ++i) {
        // The angles from pi to 2 pi are the upper half of the circle, since y grows downwards.
        // Adding 0.5 centres each star in its slice of 20 degrees, so the fifth stands exactly
        // above the middle, at (0, -88.6), and none touches the ends of the arc.
        const double a = pi + pi * (i + 0.5) / 9;
        star_path(cr, 54 * std::cos(a), -40 + 54 * std::sin(a) * 0.9, 6.5, 2.6, 6);
        fill_stroke(cr, pal::gold_light, pal::gold_dark, 0.7);
    }
    small_crown(cr, 0, -44, 52);
    // The heart-shaped shield with the sign of Venus.
    heart_path(cr, 0, 22, 74);
    fill_stroke(cr, pal::crimson, pal::gold, 2.0);
    circle_path(cr, 0, 10, 9);
    stroke(cr, pal::gold_light, 3.0);
    // The stem begins at 19, the lowest point of the ring of radius 9 round y = 10. Stem and
    // crossbar share one stroke in the ring's width and colour, so the sign reads as one piece.
    cairo_move_to(cr, 0, 19);
    cairo_line_to(cr, 0, 38);
    cairo_move_to(cr, -8, 29);
    cairo_line_to(cr, 8, 29);
    stroke(cr, pal::gold_light, 3.0);
    // Ripe wheat rising from the foot.
    for (double side : {-1.0, 1.0}) {
        for (int stalk = 0; stalk < 3; ++stalk) {
            // Outer stalks start further out, lean more and end lower on the list of heights: for
            // stalk 2 the foot is at 50, the tip at 64 and the ear begins at 48. The feet lie at
            // 116, just outside the window.
            const double bx = side * (30 + stalk * 10), tip_x = side * (40 + stalk * 12);
            const double tip_y = 60 - stalk * 6;
            cairo_move_to(cr, bx, 116);
            cairo_curve_to(cr, bx, 96, tip_x, 80, tip_x, tip_y);
            stroke(cr, pal::gold_dark, 1.6);
            // Five pairs of grains hang from the tip downwards, 5 apart and tilted to opposite
            // sides, so they cover the upper 20 of the stalk.
            for (int g = 0; g < 5; ++g) {
                const double gy = tip_y + g * 5;
                for (double s : {-1.0, 1.0}) {
                    cairo_save(cr);
                    cairo_translate(cr, tip_x + s * 2.5, gy);
                    cairo_rotate(cr, s * 0.5);
                    ellipse_path(cr, 0, 0, 2.2, 4);
                    cairo_restore(cr);
                    fill_stroke(cr, pal::gold, pal::gold_dark, 0.5);
                }
            }
        }
    }
}

void emperor(cairo_t* cr) {
    // Stark red mountains behind the stone throne.
    cairo_move_to(cr, -80, 40);
    // The range is a single jagged outline closed below the window. The throne's back and seat go
    // over it afterwards and hide its middle.
    cairo_line_to(cr, -60, -4);
    cairo_line_to(cr, -44, 16);
    cairo_line_to(cr, -20, -24);
    cairo_line_to(cr, 6, 10);
    cairo_line_to(cr, 30, -20);
    cairo_line_to(cr, 56, 12);
    cairo_line_to(cr, 80, -6);
    cairo_line_to(cr, 80, 120);
    cairo_line_to(cr, -80, 120);
    cairo_close_path(cr);
    set_colour(cr, pal::crimson_dark);
    cairo_fill(cr);
    cairo_move_to(cr, -46, 60);
    cairo_line_to(cr, -46, -50);
    cairo_line_to(cr, 46, -50);
    cairo_line_to(cr, 46, 60);
    cairo_close_path(cr);
    fill_stroke(cr, pal::stone, pal::ink, 1.2);
    cairo_rectangle(cr, -40, -44, 80, 104);
    stroke(cr, mix(pal::stone, pal::ink, 0.3), 1.0);
    cairo_rectangle(cr, -54, 60, 108, 60);
    fill_stroke(cr, mix(pal::stone, pal::indigo, 0.4), pal::ink, 1.2);
    // Ram heads: one on each top corner, a larger one on the throne's back.
    for (double x : {-46.0, 46.0}) {
        circle_path(cr, x, -52, 7);
        fill_stroke(cr, pal::cream_dark, pal::ink, 1.0);
        ram_horn(cr, x, -58, x < 0 ? -1.0 : 1.0, 6);
    }
    // The ram's face is filled before its horns are drawn, so the horns lie over its upper
    // corners.
    cairo_move_to(cr, -11, -36);
    cairo_curve_to(cr, -12, -20, -6, -8, 0, -4);
    cairo_curve_to(cr, 6, -8, 12, -20, 11, -36);
    cairo_curve_to(cr, 6, -42, -6, -42, -11, -36);
    cairo_close_path(cr);
    fill_stroke(cr, pal::cream, pal::ink, 1.1);
    ram_horn(cr, -10, -40, -1.0, 10);
    ram_horn(cr, 10, -40, 1.0, 10);
    for (double x : {-5.0, 5.0}) {
        circle_path(cr, x, -26, 1.5);
        set_colour(cr, pal::ink);
        cairo_fill(cr);
    }
    // The ankh sceptre and the orb of rule.
    ellipse_path(cr, -24, 8, 7, 10);
    stroke(cr, pal::ink, 6.0);
    ellipse_path(cr, -24, 8, 7, 10);
    stroke(cr, pal::gold_light, 3.6);
    // The loop ends at 8 + 10 = 18, where the shaft starts. All ink for shaft and crossbar comes
    // before their gold, so no dark line cuts through the place where they cross.
    cairo_move_to(cr, -36, 22);
    cairo_line_to(cr, -12, 22);
    cairo_move_to(cr, -24, 18);
    cairo_line_to(cr, -24, 76);
    stroke(cr, pal::ink, 6.0);
    cairo_move_to(cr, -36, 22);
    cairo_line_to(cr, -12, 22);
    cairo_move_to(cr, -24, 18);
    cairo_line_to(cr, -24, 76);
    stroke(cr, pal::gold_light, 3.6);
    circle_path(cr, 24, 40, 13);
    fill_gold_stroke(cr, 27, 53, pal::ink, 1.2);
    cairo_move_to(cr, 11, 40);
    cairo_line_to(cr, 37, 40);
    stroke(cr, pal::gold_dark, 1.2);
    // A small cross stands on the orb: its foot is at 27, the top of a circle of radius 13 round y
    // = 40.
    cairo_move_to(cr, 24, 27);
    cairo_line_to(cr, 24, 15);
    cairo_move_to(cr, 19, 20);
    cairo_line_to(cr, 29, 20);
    stroke(cr, pal::gold_light, 2.6);
}

// Sets the triple crown between two stone columns with the crossed keys beneath. The columns go
// first and lie far enough out, at x = 54 on either side, to leave the centre free.
void hierophant(cairo_t* cr) {
    pillar(cr, -54, -40, 112, 16, pal::stone, pal::ink);
    pillar(cr, 54, -40, 112, 16, pal::stone, pal::ink);
    glow(cr, 0, -50, 60, pal::gold_light, 0.4);
    // The triple crown.
    cairo_move_to(cr, -24, -20);
    cairo_curve_to(cr, -26, -58, -12, -86, 0, -88);
    cairo_curve_to(cr, 12, -86, 26, -58, 24, -20);
    cairo_close_path(cr);
    fill_gold_stroke(cr, -88, -20, pal::ink, 1.3);
    // Each pair is a band's height and half width, matched by hand to the crown's outline, which
    // narrows upwards. The five beads are spread over about 0.77 of that half width on each side;
    // for 23 the outermost sit at 17.7.
    for (auto [y, w] : {std::pair{-28.0, 23.0}, {-48.0, 21.0}, {-66.0, 15.0}}) {
        cairo_move_to(cr, -w, y);
        cairo_curve_to(cr, -w / 2, y + 4, w / 2, y + 4, w, y);
        stroke(cr, pal::crimson, 4.0);
        for (int i = -2; i <= 2; ++i) {
            circle_path(cr, i * w / 2.6, y + 2.5, 1.6);
            set_colour(cr, pal::white);
            cairo_fill(cr);
        }
    }
    cairo_move_to(cr, 0, -88);
    cairo_line_to(cr, 0, -104);
    cairo_move_to(cr, -6, -98);
    cairo_line_to(cr, 6, -98);
    stroke(cr, pal::gold_light, 2.6);
    // Two crossed keys, gold and silver.
    cairo_save(cr);
    // key() turns about the origin, so the origin is moved to the crossing point first. Equal and
    // opposite angles cross the shafts, and the steel key, drawn second, lies on top.
    cairo_translate(cr, 0, 56);
    key(cr, 0.55, pal::gold);
    key(cr, -0.55, pal::steel);
    cairo_restore(cr);
}

void lovers(cairo_t* cr) {
    glow(cr, 0, -86, 36, pal::gold_light, 0.7);
    circle_path(cr, 0, -86, 11);
    fill_gold_stroke(cr, -97, -75, pal::gold_dark, 1.0);
    rays(cr, 0, -86, 14, 22, 12, pal::gold_light, 1.5, 0.9);
    // The angel with spread wings above the pair.
    wing(cr, -4, -40, -1.0, 66, pal::crimson_light);
    // Both wings are painted before the robe, which covers their roots near x = 4 on each side.
    wing(cr, 4, -40, 1.0, 66, pal::crimson_light);
    cairo_move_to(cr, -12, -44);
    cairo_line_to(cr, 12, -44);
    cairo_line_to(cr, 18, -14);
    cairo_line_to(cr, -18, -14);
    cairo_close_path(cr);
    fill_stroke(cr, pal::teal_light, pal::ink, 1.0);
    circle_path(cr, 0, -52, 9);
    fill_stroke(cr, pal::cream, pal::ink, 1.0);
    teardrop(cr, 0, -66, 12, pal::gold_light, pal::crimson);
    heart_path(cr, 0, 24, 22);
    fill_stroke(cr, pal::crimson, pal::gold_light, 1.4);
    hills(cr, 96, pal::teal_dark);
    // The inner arms are raised to 1.2 and the outer ones hang at 0.3. With h = 74 and the figures
    // 32 from the middle, the inner hands end about 1.2 on either side of x = 0, so they touch.
    // Moving a figure or changing its height parts them.
    person(cr, -32, 108, 74, pal::teal, 0.3, 1.2);
    person(cr, 32, 108, 74, pal::crimson, 1.2, 0.3);
}

void chariot(cairo_t* cr) {
    // A canopy of stars on two posts.
    for (double x : {-50.0, 50.0}) {
        cairo_rectangle(cr, x - 3, -74, 6, 80);
        fill_gold_stroke(cr, -74, 6, pal::ink, 0.9);
    }
    cairo_move_to(cr, -58, -90);
    cairo_line_to(cr, 58, -90);
    cairo_line_to(cr, 58, -74);
    // The canopy's lower edge is drawn from right to left in eight scallops of 14.5 each. The last
    // ends at 58 - 116 = -58, directly below the starting corner, so the closing line is vertical.
    for (int i = 0; i < 8; ++i) {
        const double x = 58 - (i + 1) * 116.0 / 8;
        cairo_curve_to(cr, x + 116.0 / 8 - 3, -66, x + 3, -66, x, -74);
    }
    cairo_close_path(cr);
    fill_stroke(cr, pal::teal_dark, pal::gold, 1.2);
    for (int i = 0; i < 6; ++i) {
        star_path(cr, -45 + i * 18, -82, 3.8, 1.5, 6);
        set_colour(cr, pal::gold_light);
        cairo_fill(cr);
    }
    // The charioteer, crowned, in armour.
    cairo_move_to(cr, -18, -20);
    // The armour ends at y = 0, but the chariot's body begins at -6 and its rail at -8. Both are
    // painted later, so the driver seems to stand inside.
    cairo_curve_to(cr, -20, -38, 20, -38, 18, -20);
    cairo_line_to(cr, 22, 0);
    cairo_line_to(cr, -22, 0);
    cairo_close_path(cr);
    fill_stroke(cr, pal::steel, pal::ink, 1.1);
    circle_path(cr, 0, -44, 10);
    fill_stroke(cr, pal::cream, pal::ink, 1.0);
    star_path(cr, 0, -58, 7, 3, 8);
    fill_stroke(cr, pal::gold_light, pal::gold_dark, 0.7);
    // Wheels behind, then the body with a winged disc on its front.
    for (double x : {-42.0, 42.0}) {
        // The wheels reach from 33 to 67 while the body ends at 44. Painted first, they show below
        // it and, in part, beside it.
        circle_path(cr, x, 50, 17);
        fill_stroke(cr, pal::gold_dark, pal::ink, 1.2);
        rays(cr, x, 50, 3, 15, 8, pal::cream_dark, 1.2, 1.0);
    }
    cairo_move_to(cr, -54, -6);
    cairo_line_to(cr, 54, -6);
    cairo_line_to(cr, 48, 44);
    cairo_line_to(cr, -48, 44);
    cairo_close_path(cr);
    fill_stroke(cr, pal::cream, pal::gold_dark, 1.6);
    cairo_rectangle(cr, -54, -8, 108, 6);
    fill_gold_stroke(cr, -8, -2, pal::ink, 0.9);
    for (double side : {-1.0, 1.0}) {
        cairo_move_to(cr, side * 6, 16);
        cairo_curve_to(cr, side * 16, 6, side * 30, 8, side * 34, 12);
        cairo_curve_to(cr, side * 26, 20, side * 14, 24, side * 6, 20);
        cairo_close_path(cr);
        fill_stroke(cr, pal::crimson_light, pal::ink, 0.8);
    }
    circle_path(cr, 0, 18, 7);
    fill_gold_stroke(cr, 11, 25, pal::ink, 0.9);
    // The two sphinxes, dark and light, lying before it.
    for (double side : {-1.0, 1.0}) {
        // The dark sphinx is outlined in gold and the light one in ink, so that the contour stays
        // visible against either body. The head goes on after the headdress, and the paws last.
        const Rgb body = side < 0 ? pal::indigo_deep : pal::cream;
        const Rgb line = side < 0 ? pal::gold : pal::ink;
        const double x = side * 32;
        ellipse_path(cr, x, 96, 24, 11);
        fill_stroke(cr, body, line, 1.1);
        cairo_move_to(cr, x - 10, 78);
        cairo_line_to(cr, x + 10, 78);
        cairo_line_to(cr, x + 13, 92);
        cairo_line_to(cr, x - 13, 92);
        cairo_close_path(cr);
        fill_stroke(cr, side < 0 ? pal::gold_dark : pal::teal_light, line, 0.9);
        circle_path(cr, x, 78, 8);
        fill_stroke(cr, body, line, 1.0);
        for (double px : {-5.0, 5.0}) {
            ellipse_path(cr, x + px, 104, 4, 3);
            fill_stroke(cr, body, line, 0.8);
        }
    }
}

void strength(cairo_t* cr) {
    infinity(cr, 0, -86, 24);
    glow(cr, 0, 6, 70, pal::gold_light, 0.5);
    // The lion's mane, a ring of locks in two golds.
    for (int i = 0; i < 18; ++i) {
        // Eighteen locks stand 20 degrees apart on a circle of 42 round (0, 6). Turning each by
        // its own angle points its long axis outwards, covering radii from 27 to 57. The face,
        // radius 32, is painted over the inner ends. An even count keeps the two colours
        // alternating where the ring closes.
        const double a = i * 2 * pi / 18;
        cairo_save(cr);
        cairo_translate(cr, 42 * std::cos(a), 6 + 42 * std::sin(a));
        cairo_rotate(cr, a);
        ellipse_path(cr, 0, 0, 15, 10);
        cairo_restore(cr);
        fill_stroke(cr, (i % 2) ? pal::gold_dark : mix(pal::gold, pal::crimson, 0.25), pal::ink, 0.9);
    }
    for (double s : {-1.0, 1.0}) {
        // The ears go between mane and face in the order of painting, so the face hides their
        // lower parts.
        circle_path(cr, s * 24, -20, 7);
        fill_stroke(cr, pal::gold, pal::ink, 1.0);
    }
    circle_path(cr, 0, 6, 32);
    fill_gold_stroke(cr, -26, 38, pal::ink, 1.3);
    for (double s : {-1.0, 1.0}) {
        cairo_move_to(cr, s * 17, 0);
        cairo_curve_to(cr, s * 13, -5, s * 7, -5, s * 4, -1);
        cairo_curve_to(cr, s * 8, 2, s * 13, 2, s * 17, 0);
        cairo_close_path(cr);
        fill_stroke(cr, pal::ink, pal::ink, 0.8);
    }
    ellipse_path(cr, 0, 20, 15, 11);
    fill_stroke(cr, pal::cream, pal::ink, 1.0);
    cairo_move_to(cr, -6, 11);
    cairo_line_to(cr, 6, 11);
    cairo_line_to(cr, 0, 18);
    cairo_close_path(cr);
    fill_stroke(cr, pal::crimson_dark, pal::ink, 0.8);
    cairo_move_to(cr, 0, 18);
    cairo_line_to(cr, 0, 23);
    cairo_move_to(cr, -9, 25);
    cairo_curve_to(cr, -5, 28, -2, 27, 0, 23);
    cairo_curve_to(cr, 2, 27, 5, 28, 9, 25);
    stroke(cr, pal::ink, 1.2);
    // A garland of roses below.
    for (int i = 0; i < 7; ++i) {
        // The angles run from 27 to 153 degrees, which is the lower arc because y grows downwards.
        // The fourth rose hangs lowest, at (0, 86), and the outer two are near (55, 55) and (-55,
        // 55).
        const double a = pi * (0.15 + 0.7 * i / 6.0);
        rose(cr, 62 * std::cos(a), 30 + 56 * std::sin(a), 7.5, pal::crimson_light, pal::gold);
    }
}

void hermit(cairo_t* cr) {
    // Snowy peaks.
    for (auto [x, top, half] : {std::array{-40.0, 40.0, 46.0}, std::array{34.0, 54.0, 50.0}}) {
        // Each triple gives a peak's centre, summit height and half width at y = 120. The second
        // peak is filled after the first and covers it where they overlap.
        cairo_move_to(cr, x - half, 120);
        cairo_line_to(cr, x, top);
        cairo_line_to(cr, x + half, 120);
        cairo_close_path(cr);
        fill_stroke(cr, pal::indigo_light, pal::ink, 1.0);
        cairo_move_to(cr, x - 12, top + 16);
        cairo_line_to(cr, x, top);
        cairo_line_to(cr, x + 12, top + 16);
        cairo_line_to(cr, x + 4, top + 12);
        cairo_line_to(cr, x - 3, top + 18);
        cairo_close_path(cr);
        fill_stroke(cr, pal::white, pal::ink, 0.8);
    }
    // The cloaked figure, hood up, staff in one hand.
    cairo_move_to(cr, 40, -62);
    // The staff is painted before the cloak, so the cloak hides the stretch behind it. The hand
    // drawn later at (38, -6) falls on the staff's line, which passes x = 37.4 at that height.
    cairo_line_to(cr, 32, 112);
    stroke(cr, pal::ink, 6.0);
    cairo_move_to(cr, 40, -62);
    cairo_line_to(cr, 32, 112);
    stroke(cr, pal::gold_dark, 3.6);
    cairo_move_to(cr, 10, -52);
    cairo_curve_to(cr, 24, -50, 30, -30, 30, -10);
    cairo_curve_to(cr, 34, 30, 42, 80, 44, 112);
    cairo_line_to(cr, -28, 112);
    cairo_curve_to(cr, -22, 70, -16, 20, -12, -20);
    cairo_curve_to(cr, -10, -40, -4, -52, 10, -52);
    cairo_close_path(cr);
    fill_stroke(cr, mix(pal::stone, pal::indigo, 0.3), pal::ink, 1.3);
    ellipse_path(cr, 6, -30, 9, 11);
    fill_stroke(cr, pal::indigo_deep, pal::ink, 1.0);
    // The beard starts inside the dark hood opening and is painted after it, which leaves the
    // shadow showing above as the hidden face.
    cairo_move_to(cr, 0, -26);
    cairo_curve_to(cr, 0, -8, 6, 4, 8, 8);
    cairo_curve_to(cr, 10, 0, 12, -12, 12, -26);
    cairo_close_path(cr);
    fill_stroke(cr, pal::white, pal::ink, 0.8);
    circle_path(cr, 38, -6, 5);
    fill_stroke(cr, pal::cream, pal::ink, 1.0);
    // The lantern held out before him, a six-pointed star within.
    glow(cr, -34, -4, 56, pal::gold_light, 0.85);
    // The lantern's glow has just been laid over the peaks and the cloak, so it lights both. Cord,
    // hand and lantern follow on top and keep their full colours.
    cairo_move_to(cr, -12, -26);
    cairo_line_to(cr, -34, -30);
    cairo_line_to(cr, -34, -22);
    stroke(cr, pal::gold_dark, 1.2);
    circle_path(cr, -12, -26, 5);
    fill_stroke(cr, pal::cream, pal::ink, 1.0);
    cairo_move_to(cr, -46, -12);
    cairo_line_to(cr, -34, -24);
    cairo_line_to(cr, -22, -12);
    cairo_close_path(cr);
    fill_gold_stroke(cr, -24, -12, pal::ink, 1.0);
    // The lantern is stacked from parts that meet: the roof ends at -12 where the box begins, and
    // the box ends at 12 where the base begins. The star is centred in the box at (-34, 0).
    cairo_rectangle(cr, -44, -12, 20, 24);
    fill_stroke(cr, mix(pal::gold_light, pal::white, 0.5), pal::gold_dark, 1.4);
    star_path(cr, -34, 0, 8, 4.6, 6);
    fill_stroke(cr, pal::gold, pal::crimson, 0.6);
    cairo_rectangle(cr, -46, 12, 24, 4);
    fill_gold_stroke(cr, 12, 16, pal::ink, 0.8);
}

void wheel_of_fortune(cairo_t* cr) {
    cloud(cr, -76, -34, -80, 13, mix(pal::stone, pal::cream, 0.4), 4);
    cloud(cr, 34, 76, -80, 13, mix(pal::stone, pal::cream, 0.4), 4);
    cloud(cr, -78, -34, 98, 13, mix(pal::stone, pal::cream, 0.4), 4);
    cloud(cr, 34, 78, 98, 13, mix(pal::stone, pal::cream, 0.4), 4);
    // A serpent winding down the left side.
    cairo_move_to(cr, -60, -50);
    // The serpent is painted before the wheel, whose disc reaches to x = -56 and covers the places
    // where the body swings inwards.
    cairo_curve_to(cr, -70, -30, -48, -10, -60, 10);
    cairo_curve_to(cr, -72, 30, -50, 50, -58, 72);
    stroke(cr, pal::ink, 6.0);
    cairo_move_to(cr, -60, -50);
    cairo_curve_to(cr, -70, -30, -48, -10, -60, 10);
    cairo_curve_to(cr, -72, 30, -50, 50, -58, 72);
    stroke(cr, pal::teal_light, 3.6);
    glow(cr, 0, 4, 74, pal::gold_light, 0.35);
    circle_path(cr, 0, 4, 56);
    fill_stroke(cr, pal::teal, pal::ink, 1.2);
    circle_path(cr, 0, 4, 56);
    stroke(cr, pal::gold, 5.0);
    circle_path(cr, 0, 4, 42);
    fill_stroke(cr, pal::cream, pal::gold_dark, 1.6);
    // The spokes run from the hub's edge at 12 to the inner rim at 42. Their offset of pi / 8 is
    // half the step between the signs, so each spoke points between two of them.
    rays(cr, 0, 4, 12, 42, 8, pal::gold_dark, 2.4, 1.0, pi / 8);
    circle_path(cr, 0, 4, 26);
    stroke(cr, pal::gold_dark, 1.2);
    circle_path(cr, 0, 4, 12);
    fill_gold_stroke(cr, -8, 16, pal::ink, 1.0);
    star_path(cr, 0, 4, 7, 3, 8);
    set_colour(cr, pal::crimson);
    cairo_fill(cr);
    // Signs around the rim: circle, triangle, crescent, square, turn by turn.
    for (int i = 0; i < 8; ++i) {
        const double a = -pi / 2 + i * pi / 4;
        // A radius of 49 is halfway between the inner circle of 42 and the rim of 56, which
        // centres the signs in the coloured band.
        const double x = 49 * std::cos(a), y = 4 + 49 * std::sin(a);
        // With eight places and four shapes, places i and i + 4 get the same shape, so equal signs
        // face each other across the hub. The cases build a path, and the shared fill after the
        // switch paints it.
        switch (i % 4) {
            case 0: circle_path(cr, x, y, 3.5); break;
            case 1:
                cairo_move_to(cr, x, y - 4);
                cairo_line_to(cr, x + 4, y + 3);
                cairo_line_to(cr, x - 4, y + 3);
                cairo_close_path(cr);
                break;
            case 2: crescent_path(cr, x, y, 4, 2, -1, 3.4); break;
            default: cairo_rectangle(cr, x - 3, y - 3, 6, 6); break;
        }
        set_colour(cr, pal::gold_light);
        cairo_fill(cr);
    }
}

void justice(cairo_t* cr) {
    // The curtain is slightly transparent and goes down first; the columns stand just outside its
    // edges.
    cairo_rectangle(cr, -48, -100, 96, 220);
    set_colour(cr, pal::crimson_dark, 0.85);
    cairo_fill(cr);
    pillar(cr, -56, -50, 112, 14, pal::stone, pal::ink);
    pillar(cr, 56, -50, 112, 14, pal::stone, pal::ink);
    glow(cr, 0, -20, 70, pal::gold_light, 0.4);
    // The upright sword, and the balance hung from its guard.
    draw_suit_symbol(cr, Suit::swords, 0, 2, 176);
    // The beam is stroked over the sword, so it reads as fixed to it, and the disc at (0, -34)
    // covers the crossing.
    cairo_move_to(cr, -50, -34);
    cairo_line_to(cr, 50, -34);
    stroke(cr, pal::ink, 5.0);
    cairo_move_to(cr, -50, -34);
    cairo_line_to(cr, 50, -34);
    stroke(cr, pal::gold_light, 3.0);
    circle_path(cr, 0, -34, 5);
    fill_gold_stroke(cr, -39, -29, pal::ink, 1.0);
    // Both pans hang 46 from the middle at the same height, which shows the balance level. Cords
    // run from one point near the beam's end to 16 on either side, a little inside the pan's rim
    // at 19.
    for (double side : {-1.0, 1.0}) {
        const double x = side * 46;
        cairo_move_to(cr, x, -34);
        cairo_line_to(cr, x - 16, 14);
        cairo_move_to(cr, x, -34);
        cairo_line_to(cr, x + 16, 14);
        stroke(cr, pal::gold_light, 1.0);
        cairo_move_to(cr, x - 19, 14);
        cairo_curve_to(cr, x - 16, 28, x + 16, 28, x + 19, 14);
        cairo_close_path(cr);
        fill_gold_stroke(cr, 14, 26, pal::ink, 1.1);
    }
}

void hanged_man(cairo_t* cr) {
    // The living T-shaped tree.
    const Rgb wood = mix(pal::crimson_dark, pal::gold_dark, 0.45);
    // Two posts and the beam painted after them make the frame; the posts run to y = 120, beyond
    // the window, so they seem rooted below it.
    for (double x : {-48.0, 48.0}) {
        cairo_rectangle(cr, x - 5, -86, 10, 206);
        fill_stroke(cr, wood, pal::ink, 1.0);
    }
    cairo_rectangle(cr, -56, -92, 112, 11);
    fill_stroke(cr, wood, pal::ink, 1.0);
    // Each triple is the point where a leaf grows and its turn. The sign of the turn also picks
    // the side to which the leaf is pushed, 6 left or right, so it lies beside the wood and not on
    // it.
    for (auto [x, y, a] : {std::array{-48.0, -40.0, -0.8}, std::array{48.0, -10.0, 0.8}, std::array{-48.0, 30.0, -0.9},
                           std::array{48.0, 60.0, 0.7}, std::array{-20.0, -92.0, -0.3}, std::array{24.0, -92.0, 0.3}}) {
        cairo_save(cr);
        cairo_translate(cr, x + (a < 0 ? -6 : 6), y - 4);
        cairo_rotate(cr, a);
        ellipse_path(cr, 0, 0, 7, 3.2);
        cairo_restore(cr);
        fill_stroke(cr, pal::teal_light, pal::ink, 0.7);
    }
    // The halo round his head, which hangs lowest.
    glow(cr, 0, 44, 40, pal::gold_light, 0.55);
    rays(cr, 0, 44, 17, 30, 16, pal::gold_light, 1.2, 0.9);
    circle_path(cr, 0, 44, 16);
    stroke(cr, pal::gold, 1.6);
    // Rope, the straight leg, and the bent leg crossed behind it.
    cairo_move_to(cr, 0, -81);
    // The rope starts at -81, the beam's lower edge (-92 + 11), and ends at -72, where the
    // straight leg begins.
    cairo_line_to(cr, 0, -72);
    stroke(cr, pal::cream_dark, 2.0);
    // The bent leg gets both its ink and its colour before the straight leg starts, which is what
    // places it behind. Widths of 8.5 and 5.5 leave an outline of 1.5 on each side.
    cairo_move_to(cr, 2, -22);
    cairo_line_to(cr, 22, -42);
    cairo_line_to(cr, 3, -54);
    stroke(cr, pal::ink, 8.5);
    cairo_move_to(cr, 2, -22);
    cairo_line_to(cr, 22, -42);
    cairo_line_to(cr, 3, -54);
    stroke(cr, pal::crimson, 5.5);
    cairo_move_to(cr, 0, -72);
    cairo_line_to(cr, 0, -18);
    stroke(cr, pal::ink, 8.5);
    cairo_move_to(cr, 0, -72);
    cairo_line_to(cr, 0, -18);
    stroke(cr, pal::teal, 5.5);
    // Arms folded behind the back.
    for (double s : {-1.0, 1.0}) {
        // Shoulder and hand ends both lie within 13 of the middle and are covered by the body
        // painted next, so only the elbows, 20 out, stay visible. The ink of both arms goes down
        // before the colour of either.
        cairo_move_to(cr, s * 11, 24);
        cairo_line_to(cr, s * 20, 6);
        cairo_line_to(cr, s * 4, -4);
    }
    stroke(cr, pal::ink, 6.5);
    for (double s : {-1.0, 1.0}) {
        cairo_move_to(cr, s * 11, 24);
        cairo_line_to(cr, s * 20, 6);
        cairo_line_to(cr, s * 4, -4);
    }
    stroke(cr, pal::crimson_dark, 4.0);
    rounded_rect_path(cr, -13, -22, 26, 50, 6);
    fill_stroke(cr, pal::crimson, pal::ink, 1.1);
    cairo_move_to(cr, -13, -14);
    cairo_line_to(cr, 13, -14);
    stroke(cr, pal::gold, 2.0);
    // Head last, hair falling towards the ground.
    cairo_move_to(cr, -10, 40);
    // The hair hangs below the head because the figure is upside down. It is painted first, so the
    // head covers its upper part. For the same reason the eyes sit at 40, below the head's centre
    // at 38.
    cairo_curve_to(cr, -12, 52, -6, 58, 0, 58);
    cairo_curve_to(cr, 6, 58, 12, 52, 10, 40);
    cairo_close_path(cr);
    fill_stroke(cr, pal::gold_dark, pal::ink, 1.0);
    circle_path(cr, 0, 38, 10);
    fill_stroke(cr, pal::cream, pal::ink, 1.1);
    for (double s : {-1.0, 1.0}) {
        circle_path(cr, s * 3.8, 40, 1.2);
        set_colour(cr, pal::ink);
        cairo_fill(cr);
    }
}

void death(cairo_t* cr) {
    // A pale sun low between two distant towers, over a dark land.
    glow(cr, 0, 74, 40, pal::gold, 0.45);
    // The sun's lower part and the feet of both towers disappear under the hills, which are
    // painted after them from about y = 78. Drawing the hills earlier would leave the disc whole
    // and the towers floating.
    circle_path(cr, 0, 76, 18);
    set_colour(cr, pal::gold_dark, 0.9);
    cairo_fill(cr);
    tower(cr, -30, 52, 90, 12, pal::indigo_deep);
    tower(cr, 30, 52, 90, 12, pal::indigo_deep);
    hills(cr, 78, pal::night);
    // The black banner with the white rose.
    cairo_move_to(cr, -50, -104);
    cairo_line_to(cr, -50, 120);
    stroke(cr, pal::ink, 5.0);
    cairo_move_to(cr, -50, -104);
    cairo_line_to(cr, -50, 120);
    stroke(cr, pal::gold_dark, 3.0);
    circle_path(cr, -50, -104, 4);
    fill_gold_stroke(cr, -108, -100, pal::ink, 0.8);
    // The banner's left edge at -48 lies against the pole at -50. Its right edge is notched
    // inwards to x = 42 at half height, which makes the swallowtail.
    cairo_move_to(cr, -48, -96);
    cairo_curve_to(cr, -10, -102, 20, -90, 54, -96);
    cairo_line_to(cr, 42, -60);
    cairo_line_to(cr, 54, -22);
    cairo_curve_to(cr, 20, -16, -10, -28, -48, -22);
    cairo_close_path(cr);
    fill_stroke(cr, hex(0x08060F), pal::cream_dark, 1.4);
    rose(cr, 0, -59, 22, pal::white, pal::gold);
    // Skull and crossed bones.
    bone(cr, -28, 24, 28, 66);
    bone(cr, 28, 24, -28, 66);
    cairo_move_to(cr, -20, 40);
    // The skull covers the crossing of the bones at (0, 45), since it is painted after both and
    // spans y = 0 to 54. The knobs, more than 28 out, remain visible on either side.
    cairo_curve_to(cr, -24, 10, -12, 0, 0, 0);
    cairo_curve_to(cr, 12, 0, 24, 10, 20, 40);
    cairo_curve_to(cr, 18, 46, 12, 48, 12, 54);
    cairo_line_to(cr, -12, 54);
    cairo_curve_to(cr, -12, 48, -18, 46, -20, 40);
    cairo_close_path(cr);
    fill_stroke(cr, pal::white, pal::ink, 1.3);
    for (double s : {-1.0, 1.0}) {
        ellipse_path(cr, s * 8, 28, 6, 7);
        set_colour(cr, pal::ink);
        cairo_fill(cr);
    }
    cairo_move_to(cr, 0, 35);
    cairo_line_to(cr, 3, 42);
    cairo_line_to(cr, -3, 42);
    cairo_close_path(cr);
    set_colour(cr, pal::ink);
    cairo_fill(cr);
    // The tooth lines end at 54, the lower edge of the jaw.
    for (double x : {-6.0, -2.0, 2.0, 6.0}) {
        cairo_move_to(cr, x, 47);
        cairo_line_to(cr, x, 54);
    }
    stroke(cr, pal::ink, 1.1);
}

// Pours water between two cups held by a winged figure. Wings come first, then the pool, then the
// robe: its hem at 92 lies below the surface at 84 and is painted over it, so the figure stands in
// the shallows.
void temperance(cairo_t* cr) {
    glow(cr, 0, -40, 70, pal::gold_light, 0.35);
    wing(cr, -4, -34, -1.0, 64, pal::crimson_light);
    wing(cr, 4, -34, 1.0, 64, pal::crimson_light);
    water(cr, 84, pal::teal);
    // White-robed angel with a square and triangle on the breast.
    cairo_move_to(cr, -12, -46);
    cairo_curve_to(cr, -22, -30, -30, 40, -34, 92);
    cairo_line_to(cr, 34, 92);
    cairo_curve_to(cr, 30, 40, 22, -30, 12, -46);
    cairo_close_path(cr);
    fill_stroke(cr, pal::white, pal::ink, 1.2);
    cairo_rectangle(cr, -8, -30, 16, 16);
    fill_stroke(cr, pal::gold, pal::ink, 0.9);
    cairo_move_to(cr, 0, -28);
    cairo_line_to(cr, 6, -16);
    cairo_line_to(cr, -6, -16);
    cairo_close_path(cr);
    fill_stroke(cr, pal::crimson, pal::ink, 0.7);
    circle_path(cr, 0, -56, 18);
    stroke(cr, pal::gold, 2.0);
    circle_path(cr, 0, -56, 10);
    fill_stroke(cr, pal::cream, pal::ink, 1.0);
    circle_path(cr, 0, -61, 2.2);
    fill_stroke(cr, pal::gold_light, pal::gold_dark, 0.5);
    // Water poured from one cup into the other.
    cairo_move_to(cr, -34, -14);
    // The stream is stroked before the cups so that they cover its ends. Its end points were
    // chosen to fit their tilt: the lower cup's rim centre turns to about (34.7, 30.9), and the
    // stream ends at (34, 30). Tilting or moving a cup means moving the matching end.
    cairo_curve_to(cr, -20, 4, 16, 8, 34, 30);
    stroke(cr, pal::teal_light, 4.0);
    cairo_move_to(cr, -34, -14);
    cairo_curve_to(cr, -20, 4, 16, 8, 34, 30);
    stroke(cr, pal::white, 1.4);
    chalice(cr, -40, -4, 30, 0.9);
    chalice(cr, 38, 44, 30, -0.25);
}

void devil(cairo_t* cr) {
    // Bat wings behind the horned head.
    for (double side : {-1.0, 1.0}) {
        cairo_move_to(cr, side * 6, -36);
        cairo_line_to(cr, side * 62, -86);
        cairo_line_to(cr, side * 70, -30);
        // Three scallops lead back from the wing's tip to the body, each 20 wide, with ends at x =
        // 50, 30 and 10 and heights -30, -26 and -22.
        for (int i = 0; i < 3; ++i) {
            const double x0 = side * (70 - i * 20), x1 = side * (50 - i * 20);
            cairo_curve_to(cr, x0 - side * 4, -38, x1 + side * 4, -38, x1, -30 + i * 4);
        }
        cairo_close_path(cr);
        fill_stroke(cr, pal::crimson_dark, pal::crimson_light, 1.2);
        // The ribs run from the upper corner to the scallops' ends and repeat the same
        // expressions, so the two loops have to change together.
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, side * 62, -86);
            cairo_line_to(cr, side * (50 - i * 20), -30 + i * 4);
        }
        stroke(cr, pal::crimson_light, 0.8);
    }
    glow(cr, 0, -96, 24, pal::gold_light, 0.6);
    // The inverted star: drawn point-down as one line.
    for (int i = 0; i <= 5; ++i) {
        // Stepping by 2 modulo 5 visits the points 0, 2, 4, 1, 3 and returns to 0, which draws the
        // five-pointed star in one line. The first angle, pi / 2, points down because y grows
        // downwards.
        const double a = pi / 2 + (i * 2 % 5) * 2 * pi / 5;
        const double x = 13 * std::cos(a), y = -96 + 13 * std::sin(a);
        if (i == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    stroke(cr, pal::gold_light, 1.6);
    // Horns and ears are painted before the head, which then covers their inner ends.
    for (double side : {-1.0, 1.0}) {
        cairo_move_to(cr, side * 8, -56);
        cairo_curve_to(cr, side * 12, -72, side * 24, -78, side * 32, -84);
        cairo_curve_to(cr, side * 24, -70, side * 18, -60, side * 14, -50);
        cairo_close_path(cr);
        fill_gold_stroke(cr, -84, -50, pal::ink, 1.0);
        cairo_move_to(cr, side * 14, -48);
        cairo_line_to(cr, side * 28, -52);
        cairo_line_to(cr, side * 16, -40);
        cairo_close_path(cr);
        fill_stroke(cr, pal::crimson, pal::ink, 0.9);
    }
    cairo_move_to(cr, 0, -58);
    cairo_curve_to(cr, 16, -58, 18, -36, 12, -24);
    cairo_line_to(cr, 0, -8);
    cairo_line_to(cr, -12, -24);
    cairo_curve_to(cr, -18, -36, -16, -58, 0, -58);
    cairo_close_path(cr);
    fill_stroke(cr, pal::crimson, pal::ink, 1.2);
    for (double s : {-1.0, 1.0}) {
        cairo_move_to(cr, s * 10, -42);
        cairo_line_to(cr, s * 3, -40);
        stroke(cr, pal::gold_light, 2.2);
    }
    // The altar, and the loose chains of the two bound figures.
    cairo_rectangle(cr, -22, 8, 44, 40);
    fill_stroke(cr, mix(pal::stone, pal::ink, 0.45), pal::ink, 1.2);
    circle_path(cr, 0, 30, 5);
    stroke(cr, pal::gold, 2.0);
    // The two figures mirror each other: the arm angles 0.25 and 0.6 change places between the
    // calls, so the wider arm is the one nearer the altar.
    person(cr, -44, 108, 54, pal::cream_dark, 0.25, 0.6);
    person(cr, 44, 108, 54, pal::cream_dark, 0.6, 0.25);
    for (double side : {-1.0, 1.0}) {
        for (int i = 0; i < 6; ++i) {
            // t takes the middles of six equal parts, from 0.083 to 0.917, so no link lies exactly
            // on the altar's ring or on a figure. The sine term lets the chain sag by up to 10
            // below the straight line, and links are turned by turns to look interlocked.
            const double t = (i + 0.5) / 6.0;
            const double x = side * (5 + 36 * t), y = 34 + 34 * t + 10 * std::sin(t * pi);
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_rotate(cr, side * 0.9 + (i % 2) * 1.2);
            ellipse_path(cr, 0, 0, 3.6, 2.2);
            cairo_restore(cr);
            stroke(cr, pal::gold, 1.3);
        }
    }
    // Small horns for the two figures. Their heads end at 108 - 54 = 54, where these lines start,
    // 4 to either side of the figures' centres at 44.
    for (double s : {-1.0, 1.0}) {
        cairo_move_to(cr, s * 40, 54);
        cairo_line_to(cr, s * 37, 47);
        cairo_move_to(cr, s * 48, 54);
        cairo_line_to(cr, s * 51, 47);
    }
    stroke(cr, pal::cream_dark, 1.4);
}

// Shows a tower hit by lightning, built up from cloud, rock and walls to flames, falling crown,
// bolt and figures. The name differs from the shared tower() piece, which this emblem does not
// use.
void tower_struck(cairo_t* cr) {
    cloud(cr, -10, 76, -96, 16, mix(pal::stone, pal::indigo, 0.5), 5);
    // The rock and the tower.
    cairo_move_to(cr, -72, 120);
    cairo_curve_to(cr, -64, 90, -40, 80, -20, 84);
    cairo_curve_to(cr, 0, 76, 30, 78, 50, 88);
    cairo_curve_to(cr, 64, 96, 70, 108, 72, 120);
    cairo_close_path(cr);
    fill_stroke(cr, mix(pal::stone, pal::indigo, 0.5), pal::ink, 1.2);
    cairo_move_to(cr, -20, -54);
    cairo_line_to(cr, 20, -54);
    cairo_line_to(cr, 26, 86);
    cairo_line_to(cr, -26, 86);
    cairo_close_path(cr);
    {
        // The shading runs sideways across the base, from light at -26 to dark at 26, which makes
        // the flat wall look rounded.
        cairo_pattern_t* p = cairo_pattern_create_linear(-26, 0, 26, 0);
        const Rgb lit = mix(pal::stone, pal::cream, 0.4), dark = mix(pal::stone, pal::ink, 0.3);
        cairo_pattern_add_color_stop_rgb(p, 0, lit.r, lit.g, lit.b);
        cairo_pattern_add_color_stop_rgb(p, 1, dark.r, dark.g, dark.b);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        stroke(cr, pal::ink, 1.2);
    }
    for (int row = 0; row < 13; ++row) {
        const double y = -44 + row * 10.5;
        // The courses widen with the wall: its half width grows from 20 at y = -54 to 26 at y =
        // 86, a height of 140. The first course gets 20.4 and the last, at y = 82, about 25.8.
        const double half = 20 + 6 * (y + 54) / 140;
        cairo_move_to(cr, -half, y);
        cairo_line_to(cr, half, y);
    }
    stroke(cr, mix(pal::stone, pal::ink, 0.5), 0.6);
    // Broken battlements where the crown was.
    cairo_move_to(cr, -20, -54);
    cairo_line_to(cr, -20, -62);
    cairo_line_to(cr, -12, -62);
    cairo_line_to(cr, -8, -56);
    cairo_line_to(cr, 0, -64);
    cairo_line_to(cr, 6, -56);
    cairo_line_to(cr, 14, -60);
    cairo_line_to(cr, 20, -54);
    cairo_close_path(cr);
    fill_stroke(cr, mix(pal::stone, pal::cream, 0.2), pal::ink, 1.0);
    // Windows spitting flame.
    for (auto [x, y] : {std::pair{0.0, -32.0}, {-9.0, 8.0}, {9.0, 44.0}}) {
        // Flames lean away from the middle, and a window at x = 0 counts as a right-hand one. They
        // are painted before the opening, so the dark window covers their feet and they seem to
        // come out of it.
        teardrop(cr, x + (x < 0 ? -6 : 6), y - 8, 16, pal::crimson_light, pal::crimson, x < 0 ? -0.5 : 0.5);
        teardrop(cr, x + (x < 0 ? -4 : 4), y - 6, 10, pal::gold_light, pal::gold, x < 0 ? -0.5 : 0.5);
        cairo_move_to(cr, x - 4, y + 8);
        cairo_line_to(cr, x - 4, y);
        // With y growing downwards, the angles from pi to 2 pi pass over the top, so the arc forms
        // the window's rounded head between its two straight sides.
        cairo_arc(cr, x, y, 4, pi, 2 * pi);
        cairo_line_to(cr, x + 4, y + 8);
        cairo_close_path(cr);
        fill_stroke(cr, pal::night, pal::ink, 0.8);
    }
    // The crown knocked from the top.
    cairo_save(cr);
    // The crown is drawn round the origin and then placed and tilted by the transform. Unlike the
    // teardrops, it paints while the rotation is in force.
    cairo_translate(cr, 38, -66);
    cairo_rotate(cr, 0.7);
    small_crown(cr, 0, 0, 30);
    cairo_restore(cr);
    // Lightning.
    glow(cr, -24, -70, 40, pal::white, 0.5);
    // The bolt is one closed zigzag whose two sides meet at the sharp end (-6, -60), near the top
    // of the tower.
    cairo_move_to(cr, -72, -112);
    cairo_line_to(cr, -38, -92);
    cairo_line_to(cr, -48, -88);
    cairo_line_to(cr, -6, -60);
    cairo_line_to(cr, -32, -80);
    cairo_line_to(cr, -24, -84);
    cairo_line_to(cr, -60, -108);
    cairo_close_path(cr);
    fill_stroke(cr, pal::gold_light, pal::white, 1.2);
    // Two figures thrown down, and falling sparks.
    cairo_save(cr);
    // With feet at 20 and a height of 40 the figure spans -20 to 20, so it turns about its own
    // middle. The 2.6 radians, about 149 degrees, leave it falling head first. The returned hands
    // would be in the turned frame and are not used.
    cairo_translate(cr, -48, 20);
    cairo_rotate(cr, 2.6);
    person(cr, 0, 20, 40, pal::crimson, 2.4, 2.2);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, 50, 34);
    cairo_rotate(cr, -2.5);
    person(cr, 0, 20, 40, pal::teal, 2.2, 2.5);
    cairo_restore(cr);
    for (auto [x, y] :
         {std::pair{-60.0, -40.0}, {-38.0, -20.0}, {44.0, -30.0}, {58.0, -6.0}, {-56.0, 56.0}, {60.0, 66.0}}) {
        teardrop(cr, x, y, 8, pal::gold_light, pal::gold_dark);
    }
}

void star_card(cairo_t* cr) {
    glow(cr, 0, -54, 64, pal::gold_light, 0.85);
    star_path(cr, 0, -54, 40, 12, 8);
    // The range is the large star's own extent, -54 - 40 to -54 + 40.
    fill_gold_stroke(cr, -94, -14, pal::gold_dark, 1.2);
    // The smaller star is turned by pi / 8, half the angle between neighbouring points, so its
    // points fall into the gaps of the larger one.
    star_path(cr, 0, -54, 24, 9, 8, pi / 8);
    fill_stroke(cr, pal::white, pal::gold, 1.0);
    for (auto [x, y] : {std::pair{-50.0, -84.0},
                        {-60.0, -46.0},
                        {-44.0, -12.0},
                        {50.0, -84.0},
                        {60.0, -46.0},
                        {44.0, -12.0},
                        {0.0, -4.0}}) {
        glow(cr, x, y, 12, pal::white, 0.6);
        star_path(cr, x, y, 8, 2.6, 8);
        fill_stroke(cr, pal::cream, pal::gold, 0.6);
    }
    // A bank on the right, the pool on the left.
    hills(cr, 50, pal::teal_dark);
    // Ground and water both cover the full width. The water comes second and starts lower, at 64
    // against 50, which leaves a strip of land between them.
    water(cr, 64, pal::teal);
    // Two jugs pouring.
    for (auto [x, y, turn] : {std::array{-34.0, 34.0, 0.9}, std::array{36.0, 30.0, -0.9}}) {
        // The turn tips each jug towards the middle. The path is painted after the restore, and
        // the colour is chosen by the side on which the jug stands.
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, turn);
        ellipse_path(cr, 0, 4, 10, 12);
        cairo_rectangle(cr, -5, -14, 10, 10);
        cairo_restore(cr);
        fill_stroke(cr, x < 0 ? pal::crimson_light : pal::gold, pal::ink, 1.1);
    }
    // The streams start at the tilted mouths: for the left jug the top of the neck turns to about
    // (-23, 25), and the line begins at (-24, 24). Both end at 76, below the surface at 64, so
    // they reach into the pool.
    cairo_move_to(cr, -24, 24);
    cairo_curve_to(cr, -14, 30, -10, 50, -8, 76);
    cairo_move_to(cr, 26, 20);
    cairo_curve_to(cr, 16, 28, 14, 48, 14, 76);
    stroke(cr, pal::teal_light, 3.0);
}

// Sets a large moon over two towers, with a path leading from the water to the hills.
// House_ads.cpp has a function of the same name; both live in unnamed namespaces, so they do not
// clash.
void moon(cairo_t* cr) {
    hills(cr, 40, mix(pal::teal_dark, pal::indigo_deep, 0.4));
    // The path from the water to the far hills.
    cairo_move_to(cr, -14, 120);
    // The path narrows from 28 wide at the bottom to 2 at the ridge, which gives the distance. The
    // water painted later covers it below y = 92, so it seems to start at the shore.
    cairo_curve_to(cr, -10, 90, 16, 80, 6, 60);
    cairo_curve_to(cr, 0, 50, 4, 42, 2, 36);
    cairo_line_to(cr, 4, 36);
    cairo_curve_to(cr, 8, 42, 6, 50, 12, 60);
    cairo_curve_to(cr, 24, 80, 8, 96, 14, 120);
    cairo_close_path(cr);
    set_colour(cr, pal::cream_dark, 0.85);
    cairo_fill(cr);
    tower(cr, -50, -10, 60, 18, pal::stone);
    tower(cr, 50, -10, 60, 18, pal::stone);
    water(cr, 92, pal::teal);
    // The moon: a full disc holding a bright crescent.
    glow(cr, 0, -62, 62, pal::gold_light, 0.7);
    rays(cr, 0, -62, 32, 44, 24, pal::gold_light, 1.4, 0.8);
    circle_path(cr, 0, -62, 30);
    fill_stroke(cr, mix(pal::gold_light, pal::indigo_light, 0.35), pal::gold, 1.4);
    crescent_path(cr, 0, -62, 28, 12, -4, 24);
    fill_stroke(cr, pal::white, pal::gold, 1.0);
    // Turned by pi, the drops point downwards; they hang between the moon and the ground.
    for (auto [x, y] : {std::pair{-22.0, -18.0}, {-8.0, -12.0}, {8.0, -16.0}, {22.0, -10.0}, {-2.0, 2.0}}) {
        teardrop(cr, x, y, 9, pal::gold_light, pal::gold_dark, pi);
    }
}

void sun(cairo_t* cr) {
    glow(cr, 0, -40, 90, pal::gold_light, 0.8);
    // Alternating straight and wavy rays.
    for (int i = 0; i < 16; ++i) {
        const double a = i * 2 * pi / 16;
        const double c = std::cos(a), s = std::sin(a);
        if (i % 2 == 0) {
            // Even rays are triangles: their base spans 0.12 radians to either side at radius 36,
            // about 4.3 each way, and the tip is at 66.
            const double w = 0.12;
            cairo_move_to(cr, 36 * std::cos(a - w), -40 + 36 * std::sin(a - w));
            cairo_line_to(cr, 66 * c, -40 + 66 * s);
            cairo_line_to(cr, 36 * std::cos(a + w), -40 + 36 * std::sin(a + w));
            cairo_close_path(cr);
            fill_stroke(cr, pal::gold, pal::gold_dark, 0.8);
        } else {
            for (int k = 0; k <= 16; ++k) {
                // Odd rays are lines running out from 36 to 58 while the angle swings by up to
                // 0.09. The sine has a period of 8 steps, so 16 steps make two full waves and the
                // line ends on its own axis.
                const double r = 36 + 22 * k / 16.0;
                const double wob = 0.09 * std::sin(k * pi / 4);
                const double x = r * std::cos(a + wob), y = -40 + r * std::sin(a + wob);
                if (k == 0) cairo_move_to(cr, x, y);
                else cairo_line_to(cr, x, y);
            }
            stroke(cr, pal::gold_light, 2.4);
        }
    }
    circle_path(cr, 0, -40, 34);
    fill_gold_stroke(cr, -74, -6, pal::gold_dark, 1.4);
    // A calm face.
    for (double s : {-1.0, 1.0}) {
        // Closed eyes and brows share one stroke; nose and mouth below get another in red.
        cairo_move_to(cr, s * 16, -46);
        cairo_curve_to(cr, s * 13, -42, s * 7, -42, s * 5, -46);
        cairo_move_to(cr, s * 17, -52);
        cairo_curve_to(cr, s * 13, -55, s * 8, -55, s * 5, -52);
    }
    stroke(cr, pal::gold_dark, 1.6);
    cairo_move_to(cr, 0, -44);
    cairo_curve_to(cr, -3, -36, -2, -34, 2, -34);
    cairo_move_to(cr, -10, -26);
    cairo_curve_to(cr, -5, -21, 5, -21, 10, -26);
    stroke(cr, pal::crimson, 1.6);
    // Sunflowers over a wall.
    for (double x : {-48.0, -16.0, 16.0, 48.0}) {
        // The stems end at 70, but the wall starts at 64 and is painted after the flowers, so it
        // hides their lower ends.
        cairo_move_to(cr, x, 48);
        cairo_line_to(cr, x, 70);
        stroke(cr, pal::teal_dark, 2.0);
        // Twelve petals sit 30 degrees apart round (x, 44), each turned by its own angle so that
        // it points outwards. The dark centre is painted last and covers their inner ends.
        for (int p = 0; p < 12; ++p) {
            const double a = p * 2 * pi / 12;
            cairo_save(cr);
            cairo_translate(cr, x + 8 * std::cos(a), 44 + 8 * std::sin(a));
            cairo_rotate(cr, a);
            ellipse_path(cr, 0, 0, 5, 2.4);
            cairo_restore(cr);
            fill_stroke(cr, pal::gold_light, pal::gold_dark, 0.5);
        }
        circle_path(cr, x, 44, 5);
        fill_stroke(cr, pal::crimson_dark, pal::ink, 0.8);
    }
    cairo_rectangle(cr, -80, 64, 160, 26);
    fill_stroke(cr, pal::cream_dark, pal::ink, 1.0);
    // Three courses of 8.7 fill the wall's height of 26. Odd courses start half a brick, 9,
    // further along, so the joints do not run through from one course to the next.
    for (int row = 0; row < 3; ++row) {
        const double y = 64 + row * 8.7;
        cairo_move_to(cr, -80, y);
        cairo_line_to(cr, 80, y);
        for (double x = -80 + (row % 2) * 9; x < 80; x += 18) {
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x, y + 8.7);
        }
    }
    stroke(cr, pal::gold_dark, 0.7);
    hills(cr, 92, pal::teal);
}

void judgement(cairo_t* cr) {
    rays(cr, -20, -40, 20, 140, 18, pal::gold_light, 1.0, 0.35, pi / 2 - 0.9);
    water(cr, 82, pal::teal);
    // Three rising figures with arms raised, in their open boxes.
    person(cr, -42, 96, 46, pal::cream_dark, 2.7, 2.7);
    // The raised angles, 2.7 and 2.8 out of pi, put the arms almost straight up. The feet lie at
    // 96 and 100, behind the boxes painted next, so the figures seem to rise out of them.
    person(cr, 0, 100, 54, pal::cream, 2.8, 2.8);
    person(cr, 42, 96, 46, pal::cream_dark, 2.7, 2.7);
    // Each pair is a box's centre and its width at the top; the sides slope in by 3 towards the
    // bottom. The centres repeat those of the three figures.
    for (auto [x, w] : {std::pair{-42.0, 30.0}, {0.0, 34.0}, {42.0, 30.0}}) {
        cairo_move_to(cr, x - w / 2, 84);
        cairo_line_to(cr, x + w / 2, 84);
        cairo_line_to(cr, x + w / 2 - 3, 104);
        cairo_line_to(cr, x - w / 2 + 3, 104);
        cairo_close_path(cr);
        fill_stroke(cr, mix(pal::stone, pal::ink, 0.4), pal::ink, 1.0);
    }
    // The trumpet from the clouds, with its banner of the cross.
    cloud(cr, -10, 80, -86, 20, pal::cream_dark, 5);
    // The trumpet is painted between the two clouds: it lies over the right-hand one, from which
    // it emerges, and the left-hand one follows at the end.
    cairo_move_to(cr, 36, -82);
    cairo_line_to(cr, -26, -36);
    cairo_line_to(cr, -20, -30);
    cairo_line_to(cr, 39, -78);
    cairo_close_path(cr);
    fill_gold_stroke(cr, -82, -30, pal::ink, 1.0);
    cairo_save(cr);
    cairo_translate(cr, -26, -30);
    cairo_rotate(cr, -0.64);
    ellipse_path(cr, 0, 0, 13, 5);
    cairo_restore(cr);
    fill_gold_stroke(cr, -40, -20, pal::ink, 1.2);
    // The banner hangs from the trumpet with its right edge notched inwards to x = 26, and the red
    // cross is laid over it.
    cairo_move_to(cr, 4, -54);
    cairo_line_to(cr, 4, -24);
    cairo_line_to(cr, 30, -24);
    cairo_line_to(cr, 26, -40);
    cairo_line_to(cr, 30, -56);
    cairo_close_path(cr);
    fill_stroke(cr, pal::white, pal::ink, 1.0);
    cairo_move_to(cr, 16, -52);
    cairo_line_to(cr, 16, -27);
    cairo_move_to(cr, 7, -41);
    cairo_line_to(cr, 27, -41);
    stroke(cr, pal::crimson, 3.0);
    cloud(cr, -80, -30, -70, 14, pal::cream_dark, 4);
}

void world(cairo_t* cr) {
    glow(cr, 0, 0, 80, pal::gold_light, 0.35);
    // Four signs in the corners.
    for (auto [x, y] : {std::pair{-56.0, -70.0}, {56.0, -70.0}, {-56.0, 92.0}, {56.0, 92.0}}) {
        circle_path(cr, x, y, 10);
        fill_stroke(cr, pal::indigo_light, pal::gold, 1.2);
        sparkle(cr, x, y, 8, pal::gold_light);
    }
    // The laurel wreath: leaves set along an oval, in two greens.
    const double rx = 46, ry = 72;
    for (int i = 0; i < 44; ++i) {
        const double t = i * 2 * pi / 44;
        if (std::fabs(std::cos(t)) < 0.16) continue;  // leave room for the ribbons
        // t starts at the top of the oval and runs clockwise: t = 0 gives (0, -72) and t = pi / 2
        // gives (46, 0).
        const double x = rx * std::sin(t), y = -ry * std::cos(t);
        // The direction comes from the derivative of the position, (rx cos t, ry sin t), so the
        // leaves follow the oval and not a circle. The pair at each place opens by 0.55 radians to
        // either side of it.
        const double tangent = std::atan2(ry * std::sin(t), rx * std::cos(t));
        for (double side : {-1.0, 1.0}) {
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_rotate(cr, tangent + side * 0.55);
            ellipse_path(cr, 0, side * 3, 7.5, 3.2);
            cairo_restore(cr);
            // Adding the side to the index swaps the greens between the two leaves of a pair and
            // again from one pair to the next.
            fill_stroke(cr, (i + (side > 0)) % 2 ? pal::teal : pal::teal_light, pal::ink, 0.6);
        }
    }
    // Ribbon bows, each a little figure-of-eight.
    for (double y : {-ry, ry}) {
        for (double side : {-1.0, 1.0}) {
            cairo_move_to(cr, 0, y);
            // Each loop of the bow leaves the knot at (0, y) and returns to it, so the two sides
            // meet there and the disc painted last covers the joint.
            cairo_curve_to(cr, side * 10, y - 10, side * 16, y - 6, side * 14, y);
            cairo_curve_to(cr, side * 16, y + 6, side * 10, y + 10, 0, y);
            cairo_close_path(cr);
            fill_stroke(cr, pal::crimson, pal::ink, 0.9);
        }
        circle_path(cr, 0, y, 3);
        fill_stroke(cr, pal::crimson_light, pal::ink, 0.8);
    }
    // The world within: a globe with its lines of latitude and longitude.
    circle_path(cr, 0, 0, 28);
    {
        // The bright inner circle is shifted up and to the left of the centre, which makes the
        // disc look like a lit ball.
        cairo_pattern_t* p = cairo_pattern_create_radial(-8, -10, 2, 0, 0, 30);
        cairo_pattern_add_color_stop_rgb(p, 0, pal::teal_light.r, pal::teal_light.g, pal::teal_light.b);
        cairo_pattern_add_color_stop_rgb(p, 1, pal::teal_dark.r, pal::teal_dark.g, pal::teal_dark.b);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        stroke(cr, pal::gold, 1.6);
    }
    // Ellipses of full height and reduced width, 9.8 and 21, stand for meridians seen at an angle.
    // They join the straight lines below in one path with a single stroke.
    for (double k : {0.35, 0.75}) {
        ellipse_path(cr, 0, 0, 28 * k, 28);
    }
    cairo_move_to(cr, 0, -28);
    cairo_line_to(cr, 0, 28);
    for (double y : {-14.0, 0.0, 14.0}) {
        // Half the chord at height y, so each parallel ends on the globe's edge: 24.2 at y = 14
        // and 28 at the equator.
        const double half = std::sqrt(28.0 * 28.0 - y * y);
        cairo_move_to(cr, -half, y);
        cairo_line_to(cr, half, y);
    }
    stroke(cr, pal::gold_light, 0.9);
    sparkle(cr, 36, -40, 7, pal::white);
    sparkle(cr, -34, 44, 5, pal::white);
}

}  // namespace

// Returns a string literal, which lives as long as the program and must not be freed. at() throws
// std::out_of_range for a number above 21, and for a negative one too, since the cast turns it
// into a huge index.
const char* major_numeral(int number) { return kNumerals.at(static_cast<std::size_t>(number)); }

// Same range rule and same lifetime as major_numeral(), with the English name in place of the
// numeral.
const char* major_name(int number) { return kNames.at(static_cast<std::size_t>(number)); }

// Gives the colour at the top of the sky behind a card. Unlike the table lookups it accepts any
// number: what is not listed gets the default.
Rgb major_sky_top(int number) {
    switch (number) {
        case 13: return pal::night;
        case 15: return pal::night;
        case 16: return pal::night;
        case 18: return pal::night;
        case 19: return mix(pal::indigo, pal::teal, 0.55);
        default: return pal::indigo_deep;
    }
}

// The matching lower colour, to be used with major_sky_top() for the same number. Cards 17 and 20
// differ from the default here alone, and card 18 differs at the top alone, so the two lists of
// cases are not meant to be equal.
Rgb major_sky_bottom(int number) {
    switch (number) {
        case 13: return mix(pal::night, pal::crimson_dark, 0.55);
        case 15: return mix(pal::night, pal::crimson_dark, 0.7);
        case 16: return pal::indigo;
        case 17: return pal::teal_dark;
        case 19: return mix(pal::teal, pal::gold_light, 0.45);
        case 20: return mix(pal::indigo, pal::teal, 0.5);
        default: return pal::indigo;
    }
}

// Paints the emblem round the current origin, which the caller has to place at the window's
// centre. A number outside 0 to 21 throws std::out_of_range before anything is drawn.
void draw_major_emblem(cairo_t* cr, int number) {
    using Draw = void (*)(cairo_t*);
    // The position in this table is the card number, so the order must match kNames. One entry too
    // many would not compile, but one too few would leave a null pointer at the end.
    static constexpr std::array<Draw, 22> kEmblems = {
        fool,       magician, high_priestess, empress, emperor,          hierophant,
        lovers,     chariot,  strength,       hermit,  wheel_of_fortune, justice,
        hanged_man, death,    temperance,     devil,   tower_struck,     star_card,
        moon,       sun,      judgement,      world};
    kEmblems.at(static_cast<std::size_t>(number))(cr);
}

}  // namespace art
