/*
 * Draws the four card suits as vector shapes with cairo. The public drawing call maps a unit box
 * onto the target with translate, rotate and scale, picks one painter for the suit and then
 * restores the context. The painters therefore work in fixed coordinates and learn about the real
 * size only through the outline width they are given. Each of them lays its shapes from back to
 * front, so later parts hide the ends of earlier ones. The colour and name lookups share only the
 * Suit enum with the drawing.
 */
#include "suit_symbols.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace art {

namespace {

// Each symbol is drawn in a unit box: x in about -0.4..0.4, y from -0.5 (top) to 0.5 (bottom).
// Outline widths are given in device pixels and scaled with the symbol, within limits, so small
// pips stay crisp and large aces do not look heavy.

void wand(cairo_t* cr, double px) {
    // Leaves first, so the staff overlaps their stems.
    const double leaf_y[3] = {-0.22, 0.02, 0.24};
    // The side flips on each pass, so the leaves hang left, right, left. The first starts on the
    // axis at y = -0.22 and has its tip at (-0.30, -0.32); the second curve leads back to the
    // start.
    for (int i = 0; i < 3; ++i) {
        const double side = (i % 2 == 0) ? -1.0 : 1.0;
        const double y = leaf_y[i];
        cairo_move_to(cr, 0.0, y);
        cairo_curve_to(cr, side * 0.10, y - 0.12, side * 0.24, y - 0.12, side * 0.30, y - 0.10);
        cairo_curve_to(cr, side * 0.24, y - 0.01, side * 0.12, y + 0.03, 0.0, y);
        cairo_close_path(cr);
        fill_stroke(cr, pal::teal, pal::ink, px * 0.8);
    }
    // The staff: a slightly tapering rod with a rounded head and foot.
    cairo_move_to(cr, -0.055, -0.40);
    cairo_line_to(cr, 0.055, -0.40);
    cairo_line_to(cr, 0.042, 0.47);
    cairo_curve_to(cr, 0.042, 0.50, -0.042, 0.50, -0.042, 0.47);
    cairo_close_path(cr);
    {
        // The gradient runs across the staff in unit coordinates, because cairo ties a pattern to
        // the user space in force when it is set as the source. The context keeps its own
        // reference, so the pattern can be destroyed right after the fill. The fill preserves the
        // path because the outline below strokes the same one.
        cairo_pattern_t* p = cairo_pattern_create_linear(-0.06, 0, 0.06, 0);
        const Rgb a = mix(pal::crimson, pal::gold, 0.25), b = pal::crimson_dark;
        cairo_pattern_add_color_stop_rgb(p, 0.0, a.r, a.g, a.b);
        cairo_pattern_add_color_stop_rgb(p, 1.0, b.r, b.g, b.b);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        stroke(cr, pal::ink, px);
    }
    // Gold ferrules.
    for (double y : {-0.34, 0.36}) {
        cairo_rectangle(cr, -0.065, y - 0.025, 0.13, 0.05);
        fill_gold_stroke(cr, y - 0.03, y + 0.03, pal::ink, px * 0.7);
    }
    // A living flame on the head.
    cairo_move_to(cr, 0.0, -0.52);
    // The flame's lower edge dips to about y = -0.375 and is slightly wider than the staff's top
    // at -0.40. Drawn last, it covers that flat end.
    cairo_curve_to(cr, 0.07, -0.46, 0.09, -0.42, 0.06, -0.39);
    cairo_curve_to(cr, 0.03, -0.37, -0.03, -0.37, -0.06, -0.39);
    cairo_curve_to(cr, -0.09, -0.42, -0.05, -0.46, 0.0, -0.52);
    cairo_close_path(cr);
    fill_stroke(cr, pal::gold_light, pal::crimson, px * 0.8);
}

void cup(cairo_t* cr, double px) {
    // Base.
    cairo_move_to(cr, -0.26, 0.48);
    cairo_curve_to(cr, -0.24, 0.38, -0.10, 0.36, -0.05, 0.30);
    cairo_line_to(cr, 0.05, 0.30);
    cairo_curve_to(cr, 0.10, 0.36, 0.24, 0.38, 0.26, 0.48);
    cairo_close_path(cr);
    fill_gold_stroke(cr, 0.3, 0.5, pal::ink, px);
    // Stem with a knot.
    cairo_rectangle(cr, -0.045, 0.02, 0.09, 0.30);
    // The stem spans y = 0.02 to 0.32, while the base starts at 0.30 and the bowl reaches down to
    // 0.05. These overlaps leave no gap, and the bowl, painted later, hides the stem's top.
    fill_gold_stroke(cr, 0.0, 0.32, pal::ink, px);
    ellipse_path(cr, 0.0, 0.16, 0.09, 0.05);
    fill_gold_stroke(cr, 0.11, 0.21, pal::ink, px);
    // Bowl.
    cairo_move_to(cr, -0.36, -0.40);
    cairo_curve_to(cr, -0.36, -0.10, -0.22, 0.04, 0.0, 0.05);
    cairo_curve_to(cr, 0.22, 0.04, 0.36, -0.10, 0.36, -0.40);
    cairo_close_path(cr);
    {
        cairo_pattern_t* p = cairo_pattern_create_linear(-0.36, 0, 0.36, 0);
        cairo_pattern_add_color_stop_rgb(p, 0.0, pal::teal_light.r, pal::teal_light.g, pal::teal_light.b);
        cairo_pattern_add_color_stop_rgb(p, 0.45, pal::teal.r, pal::teal.g, pal::teal.b);
        cairo_pattern_add_color_stop_rgb(p, 1.0, pal::teal_dark.r, pal::teal_dark.g, pal::teal_dark.b);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        stroke(cr, pal::ink, px);
    }
    // A gold band round the bowl and the rim.
    cairo_move_to(cr, -0.33, -0.22);
    cairo_curve_to(cr, -0.15, -0.17, 0.15, -0.17, 0.33, -0.22);
    stroke(cr, pal::gold_light, px * 1.6);
    // The rim has the half width of the bowl's opening, 0.36, and is centred on its top edge at y
    // = -0.40. It must follow the bowl to cover the straight line that closes the bowl's path.
    ellipse_path(cr, 0.0, -0.40, 0.36, 0.07);
    fill_gold_stroke(cr, -0.47, -0.33, pal::ink, px);
}

void sword(cairo_t* cr, double px) {
    // Blade with a point and a fuller.
    cairo_move_to(cr, 0.0, -0.52);
    cairo_line_to(cr, 0.065, -0.40);
    cairo_line_to(cr, 0.060, 0.20);
    cairo_line_to(cr, -0.060, 0.20);
    cairo_line_to(cr, -0.065, -0.40);
    cairo_close_path(cr);
    {
        cairo_pattern_t* p = cairo_pattern_create_linear(-0.07, 0, 0.07, 0);
        const Rgb hi = pal::white, lo = mix(pal::steel, pal::indigo_light, 0.35);
        cairo_pattern_add_color_stop_rgb(p, 0.0, hi.r, hi.g, hi.b);
        cairo_pattern_add_color_stop_rgb(p, 0.5, pal::steel.r, pal::steel.g, pal::steel.b);
        cairo_pattern_add_color_stop_rgb(p, 1.0, lo.r, lo.g, lo.b);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        stroke(cr, pal::ink, px);
    }
    cairo_move_to(cr, 0.0, -0.38);
    cairo_line_to(cr, 0.0, 0.16);
    stroke(cr, mix(pal::steel, pal::indigo_light, 0.6), px * 0.8);
    // Crossguard with curled ends.
    cairo_move_to(cr, -0.22, 0.17);
    cairo_curve_to(cr, -0.12, 0.22, 0.12, 0.22, 0.22, 0.17);
    cairo_line_to(cr, 0.24, 0.24);
    cairo_curve_to(cr, 0.12, 0.28, -0.12, 0.28, -0.24, 0.24);
    cairo_close_path(cr);
    fill_gold_stroke(cr, 0.16, 0.29, pal::ink, px);
    // Grip and pommel.
    cairo_rectangle(cr, -0.04, 0.27, 0.08, 0.16);
    fill_stroke(cr, pal::indigo_light, pal::ink, px);
    // The three slanted bindings are separate subpaths of one path, so the single stroke after the
    // loop draws them all.
    for (double y : {0.31, 0.35, 0.39}) {
        cairo_move_to(cr, -0.04, y);
        cairo_line_to(cr, 0.04, y + 0.02);
    }
    stroke(cr, pal::gold_light, px * 0.6);
    circle_path(cr, 0.0, 0.465, 0.05);
    fill_gold_stroke(cr, 0.41, 0.52, pal::ink, px);
}

void pentacle(cairo_t* cr, double px) {
    circle_path(cr, 0.0, 0.0, 0.48);
    {
        // The inner circle sits up and to the left, which puts the highlight there. The outer
        // radius of 0.5 exceeds the coin's 0.48, so the whole coin lies within the gradient.
        cairo_pattern_t* p = cairo_pattern_create_radial(-0.15, -0.18, 0.05, 0.0, 0.0, 0.5);
        cairo_pattern_add_color_stop_rgb(p, 0.0, pal::gold_light.r, pal::gold_light.g, pal::gold_light.b);
        cairo_pattern_add_color_stop_rgb(p, 0.7, pal::gold.r, pal::gold.g, pal::gold.b);
        cairo_pattern_add_color_stop_rgb(p, 1.0, pal::gold_dark.r, pal::gold_dark.g, pal::gold_dark.b);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        stroke(cr, pal::ink, px);
    }
    circle_path(cr, 0.0, 0.0, 0.39);
    stroke(cr, pal::gold_dark, px * 0.9);
    // The five-pointed star as one continuous line through every second point.
    const double r = 0.35;
    // The index i * 2 % 5 runs 0, 2, 4, 1, 3, 0, giving angles of -90, 54, 198, -18 and 126
    // degrees before it returns to the top; y grows downwards, so -90 points up. Closing the path
    // then joins the last corner like the others.
    for (int i = 0; i <= 5; ++i) {
        const double a = -std::numbers::pi / 2 + (i * 2 % 5) * 2 * std::numbers::pi / 5;
        if (i == 0) cairo_move_to(cr, r * std::cos(a), r * std::sin(a));
        else cairo_line_to(cr, r * std::cos(a), r * std::sin(a));
    }
    cairo_close_path(cr);
    stroke(cr, pal::crimson_dark, px * 1.3);
}

}  // namespace

Rgb suit_accent(Suit s) {
    switch (s) {
        case Suit::wands: return pal::crimson;
        case Suit::cups: return pal::teal;
        case Suit::swords: return pal::indigo_light;
        case Suit::pentacles: return hex(0xA8781C);
    }
    // Reached only by a value outside the four enumerators.
    return pal::ink;
}

const char* suit_name(Suit s) {
    switch (s) {
        case Suit::wands: return "Wands";
        case Suit::cups: return "Cups";
        case Suit::swords: return "Swords";
        case Suit::pentacles: return "Pentacles";
    }
    return "";
}

void draw_suit_symbol(cairo_t* cr, Suit s, double cx, double cy, double height, double turn_rad) {
    // Outlines: about 1.1 px on a 40 px pip, growing gently with size.
    const double px = std::clamp(0.6 + height * 0.012, 0.7, 2.2);
    // Cairo applies the latest transform to the coordinates first: the unit shape is scaled, then
    // turned about its own centre, then moved to (cx, cy). Another order would swing the symbol
    // around the wrong point or scale its position. The save and restore pair keeps all this from
    // the caller.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, turn_rad);
    cairo_scale(cr, height, height);
    switch (s) {
        case Suit::wands: wand(cr, px); break;
        case Suit::cups: cup(cr, px); break;
        case Suit::swords: sword(cr, px); break;
        case Suit::pentacles: pentacle(cr, px); break;
    }
    cairo_restore(cr);
}

}  // namespace art
