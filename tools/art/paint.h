#pragma once
// Shared palette and small cairo drawing helpers for the atlas generator.
//
// Everything the deck, the back, the icon and the house ads paint takes its colours from `pal`,
// so the whole set keeps one look. The helpers only build paths or set sources; callers decide
// when to fill and stroke.

#include <cairo.h>

#include <numbers>

namespace art {

/// Every painter's angles are in radians of this one pi.
inline constexpr double pi = std::numbers::pi;

struct Rgb {
    double r, g, b;
};

constexpr Rgb hex(unsigned v) { return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0}; }

/// Linear mix of two colours; t = 0 gives a, t = 1 gives b.
constexpr Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

namespace pal {
inline constexpr Rgb night = hex(0x0F0C26);        // deepest sky, the Death card's ground
inline constexpr Rgb indigo_deep = hex(0x17143A);  // card border and backs
inline constexpr Rgb indigo = hex(0x262262);
inline constexpr Rgb indigo_light = hex(0x3E3C8C);
inline constexpr Rgb gold_dark = hex(0x9A7424);
inline constexpr Rgb gold = hex(0xD4A73A);
inline constexpr Rgb gold_light = hex(0xF2D684);
inline constexpr Rgb cream = hex(0xF4E8CC);
inline constexpr Rgb cream_dark = hex(0xE0CB9E);
inline constexpr Rgb crimson_dark = hex(0x6E1726);
inline constexpr Rgb crimson = hex(0x9E2335);
inline constexpr Rgb crimson_light = hex(0xC8464F);
inline constexpr Rgb teal_dark = hex(0x125456);
inline constexpr Rgb teal = hex(0x1E7F82);
inline constexpr Rgb teal_light = hex(0x5FB8B2);
inline constexpr Rgb steel = hex(0xC9D0E3);  // sword blades, silver keys
inline constexpr Rgb stone = hex(0x8C88B0);  // towers, thrones, rock
inline constexpr Rgb ink = hex(0x2B2140);    // outlines and lettering
inline constexpr Rgb white = hex(0xFFFBF0);
}  // namespace pal

/// Sets a solid source.
void set_colour(cairo_t* cr, Rgb c, double alpha = 1.0);

/// Sets the line width so that it is `px` device pixels under the current transform.
void set_line_px(cairo_t* cr, double px);

/// Fills the current path with `fill`, then strokes it with `line` at `line_px` device pixels.
/// The path is consumed.
void fill_stroke(cairo_t* cr, Rgb fill, Rgb line, double line_px);

/// As `fill_stroke`, with a vertical metallic gradient from light at `y0` to dark at `y1`.
void fill_gold_stroke(cairo_t* cr, double y0, double y1, Rgb line, double line_px);

/// Strokes the current path (consumed) in `c` at `line_px` device pixels, round caps and joins.
void stroke(cairo_t* cr, Rgb c, double line_px, double alpha = 1.0);

// Path builders (each adds a closed sub-path to the current path).
void circle_path(cairo_t* cr, double cx, double cy, double r);
void ellipse_path(cairo_t* cr, double cx, double cy, double rx, double ry);
void rounded_rect_path(cairo_t* cr, double x, double y, double w, double h, double r);
/// A star with `points` points; the first point is straight up, turned by `turn_rad`.
void star_path(cairo_t* cr, double cx, double cy, double r_out, double r_in, int points, double turn_rad = 0.0);
/// A crescent: the disc (cx, cy, r) less the disc of radius r2 shifted by (dx, dy). The two
/// circles must cross; otherwise the full disc is added.
void crescent_path(cairo_t* cr, double cx, double cy, double r, double dx, double dy, double r2);
/// A five-petal rose seen from above.
void rose(cairo_t* cr, double cx, double cy, double r, Rgb petals, Rgb heart);
/// A round glow: a radial gradient from `c` at `alpha` in the centre to transparent at `r`.
void glow(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha);
/// Straight rays from r0 to r1 around (cx, cy).
void rays(cairo_t* cr, double cx, double cy, double r0, double r1, int count, Rgb c, double line_px, double alpha,
          double turn_rad = 0.0);
/// A small twinkle: a four-pointed sparkle.
void sparkle(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha = 1.0);

/// Draws `text` centred on `cx` with its baseline at `baseline`, in DejaVu Serif, shrinking the
/// size below `size` when needed so that it fits `max_width` (0: no limit). Returns the width used.
double text_centred(cairo_t* cr, const char* text, double cx, double baseline, double size, bool bold, Rgb c,
                    double max_width = 0.0);

}  // namespace art
