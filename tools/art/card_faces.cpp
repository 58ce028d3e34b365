#include "card_faces.h"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "major_emblems.h"
#include "paint.h"
#include "seeded_rng.h"
#include "suit_symbols.h"

namespace art {

namespace {

constexpr double W = kCellWidth;
constexpr double H = kCellHeight;
constexpr double kWindowX = W / 2;  // centre of the arched window
constexpr double kWindowY = 162.0;

constexpr std::array<const char*, 14> kRankNames = {"Ace",   "Two",  "Three", "Four", "Five",   "Six",   "Seven",
                                                    "Eight", "Nine", "Ten",   "Page", "Knight", "Queen", "King"};
// The ace's "A" and the numbers read alike in Spanish, English and French; the courts' initials
// would not, so the courts carry an emblem in their label instead (see `draw_court_emblem`).
constexpr std::array<const char*, 10> kRankLabels = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10"};

enum class Court { page = 10, knight = 11, queen = 12, king = 13 };

// The panel, frames and corner studs every face shares. `accent` colours the inner line.
void draw_frame(cairo_t* cr, Rgb accent, int face) {
    // Whole cell in the border colour: this is what the cell edge shows to a bilinear sampler.
    cairo_rectangle(cr, 0, 0, W, H);
    set_colour(cr, pal::indigo_deep);
    cairo_fill(cr);

    rounded_rect_path(cr, 5.5, 5.5, W - 11, H - 11, 8);
    stroke(cr, pal::gold, 2.2);

    // Parchment panel, a little darker towards its edges.
    rounded_rect_path(cr, 10, 10, W - 20, H - 20, 6);
    {
        cairo_pattern_t* p = cairo_pattern_create_radial(W / 2, H / 2, 30, W / 2, H / 2, 190);
        cairo_pattern_add_color_stop_rgb(p, 0.0, pal::cream.r, pal::cream.g, pal::cream.b);
        cairo_pattern_add_color_stop_rgb(p, 1.0, pal::cream_dark.r, pal::cream_dark.g, pal::cream_dark.b);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    // A faint fleck of paper grain, different on every card but fixed by its index.
    SeededRng rng(0x0A7A5000u + static_cast<unsigned>(face));
    for (int i = 0; i < 70; ++i) {
        const double x = rng.uniform(14, W - 14), y = rng.uniform(14, H - 14);
        circle_path(cr, x, y, rng.uniform(0.3, 0.9));
        set_colour(cr, pal::gold_dark, rng.uniform(0.05, 0.14));
        cairo_fill(cr);
    }

    rounded_rect_path(cr, 14.5, 14.5, W - 29, H - 29, 4);
    stroke(cr, accent, 1.3);
    for (auto [x, y] : {std::pair{14.5, 14.5}, {W - 14.5, 14.5}, {14.5, H - 14.5}, {W - 14.5, H - 14.5}}) {
        star_path(cr, x, y, 4.2, 1.6, 4, std::numbers::pi / 4);
        fill_stroke(cr, pal::gold, pal::gold_dark, 0.6);
    }
}

constexpr double kLabelY = 32.0;  // centre of the label at the top

// The label at the top: a small cartouche with flourishes either side, left empty.
void draw_label_cartouche(cairo_t* cr, Rgb accent) {
    const double cy = kLabelY;
    cairo_move_to(cr, 24, cy);
    cairo_line_to(cr, 66, cy);
    cairo_move_to(cr, W - 66, cy);
    cairo_line_to(cr, W - 24, cy);
    stroke(cr, pal::gold_dark, 1.0);
    for (double x : {24.0, W - 24.0}) {
        star_path(cr, x, cy, 3.5, 1.4, 4);
        set_colour(cr, pal::gold_dark);
        cairo_fill(cr);
    }
    rounded_rect_path(cr, W / 2 - 28, cy - 12, 56, 24, 11);
    fill_stroke(cr, pal::cream, accent, 1.4);
}

void draw_top_label(cairo_t* cr, const char* label, Rgb accent) {
    draw_label_cartouche(cr, accent);
    text_centred(cr, label, W / 2, kLabelY + 6.2, 17.0, true, accent, 48);
}

// A ribbon at the foot of the card. It carries an ornament, not the card's name: one atlas
// serves every language, and the reading sheet names the card in the reader's own.
void draw_name_ribbon(cairo_t* cr, const std::string& /*name*/, Rgb accent) {
    const double top = 284.0, bottom = 306.0, mid = (top + bottom) / 2;
    const Rgb fill = mix(accent, pal::ink, 0.25);
    const Rgb fold = mix(accent, pal::ink, 0.55);
    // Swallow-tailed ends tucked behind the band.
    for (double side : {-1.0, 1.0}) {
        const double x_in = W / 2 + side * 68, x_out = W / 2 + side * 80;
        cairo_move_to(cr, x_in, top + 4);
        cairo_line_to(cr, x_out, top + 4);
        cairo_line_to(cr, x_out - side * 6, mid + 2);
        cairo_line_to(cr, x_out, bottom + 4);
        cairo_line_to(cr, x_in, bottom + 4);
        cairo_close_path(cr);
        fill_stroke(cr, fold, pal::gold_dark, 0.8);
    }
    cairo_move_to(cr, W / 2 - 72, top);
    cairo_curve_to(cr, W / 2 - 30, top - 3, W / 2 + 30, top - 3, W / 2 + 72, top);
    cairo_line_to(cr, W / 2 + 72, bottom);
    cairo_curve_to(cr, W / 2 + 30, bottom - 3, W / 2 - 30, bottom - 3, W / 2 - 72, bottom);
    cairo_close_path(cr);
    fill_stroke(cr, fill, pal::gold, 1.1);
    // A small diamond between two dots.
    cairo_move_to(cr, W / 2, mid - 5);
    cairo_line_to(cr, W / 2 + 5, mid);
    cairo_line_to(cr, W / 2, mid + 5);
    cairo_line_to(cr, W / 2 - 5, mid);
    cairo_close_path(cr);
    fill_stroke(cr, pal::gold, pal::gold_dark, 0.6);
    for (double side : {-1.0, 1.0}) {
        cairo_arc(cr, W / 2 + side * 16, mid, 1.8, 0, 2 * 3.14159265358979);
        fill_stroke(cr, pal::cream, pal::gold_dark, 0.4);
    }
}

// The arched window path of majors and courts, in cell coordinates.
void window_path(cairo_t* cr) {
    const double x0 = kWindowX - kWindowHalfWidth, x1 = kWindowX + kWindowHalfWidth;
    const double y1 = kWindowY + kWindowHalfHeight;
    const double spring = kWindowY - kWindowHalfHeight + kWindowHalfWidth;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x0, y1);
    cairo_line_to(cr, x0, spring);
    cairo_arc(cr, kWindowX, spring, kWindowHalfWidth, std::numbers::pi, 2 * std::numbers::pi);
    cairo_line_to(cr, x1, y1);
    cairo_close_path(cr);
}

// Fills the window with a night sky and a scatter of small stars, then clips drawing to it.
// Call `end_window` after drawing the contents.
void begin_window(cairo_t* cr, Rgb top, Rgb bottom, int seed) {
    window_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, kWindowY - kWindowHalfHeight, 0, kWindowY + kWindowHalfHeight);
    cairo_pattern_add_color_stop_rgb(p, 0.0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1.0, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_save(cr);
    cairo_clip(cr);
    SeededRng rng(0x5EA0000u + static_cast<unsigned>(seed));
    for (int i = 0; i < 18; ++i) {
        const double x = kWindowX + rng.uniform(-68, 68);
        const double y = kWindowY + rng.uniform(-110, 40);
        circle_path(cr, x, y, rng.uniform(0.5, 1.1));
        set_colour(cr, pal::cream, rng.uniform(0.35, 0.8));
        cairo_fill(cr);
    }
    cairo_translate(cr, kWindowX, kWindowY);
}

void end_window(cairo_t* cr) {
    cairo_restore(cr);
    window_path(cr);
    stroke(cr, pal::gold_dark, 3.4);
    window_path(cr);
    stroke(cr, pal::gold, 1.6);
}

// ---------------------------------------------------------------------------------------------
// Minor arcana

// Pip centres for 2..10 on a unit grid: column -1/0/1, row 0 (top) .. 1 (bottom), as on
// playing cards. All pips stand upright, because an upturned cup reads as a different card.
using Pip = std::pair<double, double>;
std::vector<Pip> pip_layout(int count) {
    switch (count) {
        case 2: return {{0, 0}, {0, 1}};
        case 3: return {{0, 0}, {0, 0.5}, {0, 1}};
        case 4: return {{-1, 0}, {1, 0}, {-1, 1}, {1, 1}};
        case 5: return {{-1, 0}, {1, 0}, {0, 0.5}, {-1, 1}, {1, 1}};
        case 6: return {{-1, 0}, {1, 0}, {-1, 0.5}, {1, 0.5}, {-1, 1}, {1, 1}};
        case 7: return {{-1, 0}, {1, 0}, {0, 0.25}, {-1, 0.5}, {1, 0.5}, {-1, 1}, {1, 1}};
        case 8: return {{-1, 0}, {1, 0}, {0, 0.25}, {-1, 0.5}, {1, 0.5}, {0, 0.75}, {-1, 1}, {1, 1}};
        case 9:
            return {{-1, 0},       {1, 0},       {-1, 1.0 / 3}, {1, 1.0 / 3}, {0, 0.5},
                    {-1, 2.0 / 3}, {1, 2.0 / 3}, {-1, 1},       {1, 1}};
        case 10:
            return {{-1, 0},       {1, 0},       {0, 1.0 / 6}, {-1, 1.0 / 3}, {1, 1.0 / 3},
                    {-1, 2.0 / 3}, {1, 2.0 / 3}, {0, 5.0 / 6}, {-1, 1},       {1, 1}};
        default: return {};
    }
}

// Height of one pip: tall narrow symbols may stand taller than round ones.
double pip_height(Suit s, int count) {
    const double base = count == 2 ? 80 : count <= 6 ? 62 : count <= 8 ? 54 : 46;
    switch (s) {
        case Suit::wands:
        case Suit::swords: return base * 1.12;
        case Suit::cups: return base * 0.95;
        case Suit::pentacles: return base * 0.78;
    }
    return base;
}

void draw_pips(cairo_t* cr, Suit s, int count) {
    const double h = pip_height(s, count);
    const double top = 64 + h / 2 - 6, bottom = 272 - h / 2 + 2;
    const double column_dx = 40;
    // A soft gold glow behind each pip lifts it off the parchment.
    for (const auto& [col, row] : pip_layout(count)) {
        const double x = W / 2 + col * column_dx;
        const double y = top + row * (bottom - top);
        glow(cr, x, y, h * 0.55, pal::gold_light, 0.35);
    }
    for (const auto& [col, row] : pip_layout(count)) {
        draw_suit_symbol(cr, s, W / 2 + col * column_dx, top + row * (bottom - top), h);
    }
}

void draw_ace(cairo_t* cr, Suit s, Rgb accent) {
    const double cx = W / 2, cy = 166;
    // The radiance stays inside the inner frame line.
    cairo_save(cr);
    rounded_rect_path(cr, 15.5, 15.5, W - 31, H - 31, 4);
    cairo_clip(cr);
    glow(cr, cx, cy, 92, pal::gold_light, 0.9);
    rays(cr, cx, cy, 46, 92, 48, pal::gold, 1.0, 0.55);
    rays(cr, cx, cy, 40, 100, 12, pal::gold_dark, 1.6, 0.7, std::numbers::pi / 12);
    cairo_restore(cr);
    circle_path(cr, cx, cy, 58);
    stroke(cr, accent, 1.2, 0.6);
    const double h = s == Suit::pentacles ? 108 : s == Suit::cups ? 150 : 178;
    draw_suit_symbol(cr, s, cx, cy, h);
}

// --- Court figures, drawn in window coordinates (origin at the window's centre).

void court_throne(cairo_t* cr) {
    cairo_move_to(cr, -46, 112);
    cairo_line_to(cr, -46, -40);
    cairo_curve_to(cr, -46, -78, 46, -78, 46, -40);
    cairo_line_to(cr, 46, 112);
    cairo_close_path(cr);
    fill_stroke(cr, mix(pal::stone, pal::indigo, 0.35), pal::gold_dark, 1.4);
    cairo_move_to(cr, -38, 112);
    cairo_line_to(cr, -38, -38);
    cairo_curve_to(cr, -38, -68, 38, -68, 38, -38);
    cairo_line_to(cr, 38, 112);
    stroke(cr, pal::gold, 1.0, 0.8);
    for (double x : {-46.0, 46.0}) {
        circle_path(cr, x, -40, 5);
        fill_gold_stroke(cr, -45, -35, pal::ink, 0.8);
    }
}

void court_robe(cairo_t* cr, Rgb accent, double spread) {
    cairo_move_to(cr, -12, -20);
    cairo_curve_to(cr, -30, -16, -40, -6, -42, 10);
    cairo_curve_to(cr, -46 - spread, 50, -50 - spread, 90, -54 - spread, 112);
    cairo_line_to(cr, 54 + spread, 112);
    cairo_curve_to(cr, 50 + spread, 90, 46 + spread, 50, 42, 10);
    cairo_curve_to(cr, 40, -6, 30, -16, 12, -20);
    cairo_close_path(cr);
    {
        cairo_pattern_t* p = cairo_pattern_create_linear(-50, 0, 50, 0);
        const Rgb a = mix(accent, pal::cream, 0.25), b = mix(accent, pal::ink, 0.35);
        cairo_pattern_add_color_stop_rgb(p, 0.0, a.r, a.g, a.b);
        cairo_pattern_add_color_stop_rgb(p, 1.0, b.r, b.g, b.b);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        stroke(cr, pal::ink, 1.2);
    }
    // Gold trim down the front and a collar.
    cairo_move_to(cr, 0, -14);
    cairo_line_to(cr, 0, 112);
    stroke(cr, pal::gold, 3.0);
    cairo_move_to(cr, -14, -20);
    cairo_line_to(cr, 0, -4);
    cairo_line_to(cr, 14, -20);
    stroke(cr, pal::gold_light, 2.2);
    for (double y : {20.0, 44.0, 68.0, 92.0}) {
        circle_path(cr, 0, y, 2.2);
        fill_stroke(cr, pal::crimson_light, pal::ink, 0.5);
    }
}

void court_head(cairo_t* cr, bool beard) {
    circle_path(cr, 0, -38, 16);
    fill_stroke(cr, pal::cream, pal::ink, 1.2);
    if (beard) {
        cairo_move_to(cr, -14, -34);
        cairo_curve_to(cr, -14, -10, -6, -6, 0, -4);
        cairo_curve_to(cr, 6, -6, 14, -10, 14, -34);
        cairo_curve_to(cr, 8, -28, -8, -28, -14, -34);
        cairo_close_path(cr);
        fill_stroke(cr, pal::stone, pal::ink, 1.0);
    }
    for (double x : {-5.5, 5.5}) {
        circle_path(cr, x, -40, 1.4);
        set_colour(cr, pal::ink);
        cairo_fill(cr);
    }
    if (!beard) {
        cairo_move_to(cr, -3.5, -31);
        cairo_curve_to(cr, -1.5, -29.5, 1.5, -29.5, 3.5, -31);
        stroke(cr, pal::crimson, 1.0);
    }
}

void court_page(cairo_t* cr) {
    // A soft cap with a long feather.
    cairo_move_to(cr, 2, -56);
    cairo_curve_to(cr, 18, -78, 34, -84, 44, -86);
    cairo_curve_to(cr, 34, -76, 22, -64, 6, -52);
    cairo_close_path(cr);
    fill_stroke(cr, pal::gold_light, pal::gold_dark, 1.0);
    cairo_save(cr);
    cairo_translate(cr, -2, -52);
    cairo_rotate(cr, -0.18);
    ellipse_path(cr, 0, 0, 22, 8);
    cairo_restore(cr);
    fill_stroke(cr, pal::crimson, pal::ink, 1.1);
    cairo_rectangle(cr, -16, -51, 32, 5);
    fill_gold_stroke(cr, -51, -46, pal::ink, 0.8);
}

void court_crown(cairo_t* cr, bool king) {
    const double band_top = -60, band_bottom = -51;
    if (king) {
        // Tall points with a cross on the middle one.
        cairo_move_to(cr, -17, band_top);
        const double xs[5] = {-17, -8.5, 0, 8.5, 17};
        for (int i = 0; i < 5; ++i) {
            const double tip = (i == 2) ? -84 : (i % 2 == 0 ? -76 : -72);
            cairo_line_to(cr, xs[i], tip);
            if (i < 4) cairo_line_to(cr, (xs[i] + xs[i + 1]) / 2, band_top - 4);
        }
        cairo_line_to(cr, 17, band_top);
        cairo_close_path(cr);
        fill_gold_stroke(cr, -84, band_top, pal::ink, 1.0);
        cairo_move_to(cr, 0, -92);
        cairo_line_to(cr, 0, -82);
        cairo_move_to(cr, -4, -88);
        cairo_line_to(cr, 4, -88);
        stroke(cr, pal::gold_light, 2.0);
    } else {
        // Rounded points, each topped by a pearl, over a veil.
        cairo_move_to(cr, -16, band_top);
        const double xs[5] = {-16, -8, 0, 8, 16};
        for (int i = 0; i < 5; ++i) {
            cairo_line_to(cr, xs[i], -70);
            if (i < 4) cairo_curve_to(cr, xs[i] + 2, -62, xs[i + 1] - 2, -62, xs[i + 1], -70);
        }
        cairo_line_to(cr, 16, band_top);
        cairo_close_path(cr);
        fill_gold_stroke(cr, -72, band_top, pal::ink, 1.0);
        for (double x : xs) {
            circle_path(cr, x, -72.5, 2.6);
            fill_stroke(cr, pal::white, pal::ink, 0.6);
        }
    }
    cairo_rectangle(cr, king ? -18 : -17, band_top, king ? 36 : 34, band_bottom - band_top);
    fill_gold_stroke(cr, band_top, band_bottom, pal::ink, 1.0);
    for (double x : {-9.0, 0.0, 9.0}) {
        circle_path(cr, x, (band_top + band_bottom) / 2, 2.0);
        fill_stroke(cr, x == 0.0 ? pal::crimson_light : pal::teal_light, pal::ink, 0.5);
    }
}

// The courts' mark in the top label, one that needs no language: a quill for the page, a
// horseshoe for the knight, the figures' own crowns for the queen (pearls) and the king (cross).
void draw_court_emblem(cairo_t* cr, Court c, Rgb accent) {
    cairo_save(cr);
    cairo_translate(cr, W / 2, kLabelY);
    switch (c) {
        case Court::page:
            // A quill leaning to the right: the vane, its shaft, and a few barbs.
            cairo_rotate(cr, 0.55);
            cairo_move_to(cr, 0, -10);
            cairo_curve_to(cr, 6, -6, 5, 3, 0, 7);
            cairo_curve_to(cr, -5, 3, -6, -6, 0, -10);
            cairo_close_path(cr);
            fill_stroke(cr, accent, pal::ink, 0.9);
            cairo_move_to(cr, 0, -8);
            cairo_line_to(cr, 0, 11);
            for (double y : {-4.0, 0.0, 4.0}) {
                cairo_move_to(cr, 0, y);
                cairo_line_to(cr, -3.5, y - 2.5);
                cairo_move_to(cr, 0, y);
                cairo_line_to(cr, 3.5, y - 2.5);
            }
            stroke(cr, pal::ink, 1.0);
            break;
        case Court::knight:
            // A horseshoe, open side down, with its nail holes.
            cairo_new_path(cr);
            cairo_arc(cr, 0, -1, 7, std::numbers::pi * 0.92, std::numbers::pi * 2.08);
            stroke(cr, accent, 4.2);
            cairo_arc(cr, 0, -1, 7, std::numbers::pi * 0.92, std::numbers::pi * 2.08);
            stroke(cr, pal::ink, 0.8, 0.5);
            for (double a : {1.1, 1.35, 1.65, 1.9}) {
                circle_path(cr, 7 * std::cos(a * std::numbers::pi), -1 + 7 * std::sin(a * std::numbers::pi), 0.9);
                set_colour(cr, pal::cream);
                cairo_fill(cr);
            }
            break;
        case Court::queen:
        case Court::king:
            // The crown the figure wears, scaled to the label and centred on it.
            // The king's crown is the taller, so it is drawn a little smaller.
            cairo_scale(cr, c == Court::king ? 0.5 : 0.6, c == Court::king ? 0.5 : 0.6);
            cairo_translate(cr, 0, c == Court::king ? 71.5 : 63.0);
            court_crown(cr, c == Court::king);
            break;
    }
    cairo_restore(cr);
}

void court_veil(cairo_t* cr, Rgb accent) {
    cairo_move_to(cr, -16, -56);
    cairo_curve_to(cr, -30, -50, -34, -20, -30, 8);
    cairo_line_to(cr, 30, 8);
    cairo_curve_to(cr, 34, -20, 30, -50, 16, -56);
    cairo_close_path(cr);
    fill_stroke(cr, mix(accent, pal::cream, 0.55), pal::ink, 1.0);
}

void court_horse(cairo_t* cr, Rgb accent) {
    // Mane: a run of locks down the back of the neck, half hidden behind it.
    const Rgb mane = mix(accent, pal::ink, 0.3);
    for (int i = 0; i < 8; ++i) {
        const double t = i / 7.0;
        const double x = 20 + 16 * t - 4 * t * t, y = -50 + 150 * t;
        ellipse_path(cr, x + 5, y, 9, 12);
        fill_stroke(cr, mane, pal::ink, 0.8);
    }
    // A horse's head in profile, facing left, with a bridle in the suit's colour.
    cairo_move_to(cr, 34, 112);
    cairo_curve_to(cr, 36, 60, 38, 8, 24, -28);
    cairo_curve_to(cr, 18, -46, 8, -60, -2, -64);
    cairo_line_to(cr, 2, -88);
    cairo_line_to(cr, -12, -68);
    cairo_curve_to(cr, -26, -62, -40, -44, -50, -20);
    cairo_curve_to(cr, -56, -8, -62, 0, -60, 8);
    cairo_curve_to(cr, -58, 16, -46, 20, -36, 16);
    cairo_curve_to(cr, -30, 14, -24, 10, -18, 12);
    cairo_curve_to(cr, -8, 16, -6, 32, -14, 48);
    cairo_curve_to(cr, -22, 66, -26, 90, -30, 112);
    cairo_close_path(cr);
    {
        cairo_pattern_t* p = cairo_pattern_create_linear(-60, -40, 40, 60);
        cairo_pattern_add_color_stop_rgb(p, 0.0, pal::white.r, pal::white.g, pal::white.b);
        cairo_pattern_add_color_stop_rgb(p, 1.0, pal::cream_dark.r, pal::cream_dark.g, pal::cream_dark.b);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        stroke(cr, pal::ink, 1.4);
    }
    // Forelock and plume.
    cairo_move_to(cr, -6, -66);
    cairo_curve_to(cr, -4, -90, 10, -100, 26, -104);
    cairo_curve_to(cr, 14, -92, 8, -80, 4, -62);
    cairo_close_path(cr);
    fill_stroke(cr, pal::crimson_light, pal::ink, 0.9);
    // Eye and nostril.
    ellipse_path(cr, -22, -40, 3.6, 2.6);
    set_colour(cr, pal::ink);
    cairo_fill(cr);
    ellipse_path(cr, -53, 3, 2.4, 1.8);
    set_colour(cr, pal::ink);
    cairo_fill(cr);
    // Bridle: nose band, cheek strap, brow band, reins.
    cairo_move_to(cr, -52, -14);
    cairo_line_to(cr, -40, 10);
    cairo_move_to(cr, -46, -3);
    cairo_line_to(cr, -6, -52);
    cairo_move_to(cr, -22, -58);
    cairo_line_to(cr, -4, -46);
    cairo_move_to(cr, -40, 8);
    cairo_curve_to(cr, -20, 40, 10, 40, 30, 30);
    stroke(cr, accent, 3.0);
    circle_path(cr, -40, 8, 3);
    fill_gold_stroke(cr, 5, 11, pal::ink, 0.6);
}

// Where the figure's hand holds its symbol, relative to the symbol's centre, in symbol heights.
double grip_offset(Suit s) {
    switch (s) {
        case Suit::wands: return 0.12;
        case Suit::cups: return 0.16;
        case Suit::swords: return 0.36;
        case Suit::pentacles: return 0.46;
    }
    return 0.0;
}

void draw_court(cairo_t* cr, Suit s, Court c, int face) {
    const Rgb accent = suit_accent(s);
    begin_window(cr, pal::indigo_deep, mix(pal::indigo, accent, 0.45), face);
    // A low glow in the suit's colour behind the figure.
    glow(cr, 0, 30, 90, mix(accent, pal::gold_light, 0.3), 0.45);
    double sym_x = 38, sym_y = 14;
    switch (c) {
        case Court::page:
            court_robe(cr, accent, -6);
            court_head(cr, false);
            court_page(cr);
            break;
        case Court::knight:
            court_horse(cr, accent);
            sym_x = 46;
            sym_y = 2;
            break;
        case Court::queen:
            court_throne(cr);
            court_veil(cr, accent);
            court_robe(cr, accent, 4);
            court_head(cr, false);
            court_crown(cr, false);
            break;
        case Court::king:
            court_throne(cr);
            court_robe(cr, accent, 8);
            court_head(cr, true);
            court_crown(cr, true);
            break;
    }
    const double h = s == Suit::pentacles ? 46 : s == Suit::cups ? 60 : 92;
    glow(cr, sym_x, sym_y, h * 0.7, pal::gold_light, 0.5);
    draw_suit_symbol(cr, s, sym_x, sym_y, h);
    if (c != Court::knight) {
        circle_path(cr, sym_x, sym_y + grip_offset(s) * h, 5.5);
        fill_stroke(cr, pal::cream, pal::ink, 1.0);
    }
    end_window(cr);
}

void draw_minor(cairo_t* cr, int face) {
    const Suit s = static_cast<Suit>(face / 14);
    const int rank = face % 14;
    const Rgb accent = suit_accent(s);
    draw_frame(cr, accent, face);
    if (rank < static_cast<int>(kRankLabels.size())) {
        draw_top_label(cr, kRankLabels[rank], accent);
    } else {
        draw_label_cartouche(cr, accent);
        draw_court_emblem(cr, static_cast<Court>(rank), accent);
    }
    // Two small suit marks beside the label tell the suit even when the pips are hidden.
    for (double x : {W / 2 - 44, W / 2 + 44}) {
        draw_suit_symbol(cr, s, x, 32, s == Suit::pentacles ? 13 : 19);
    }
    if (rank == 0) {
        draw_ace(cr, s, accent);
    } else if (rank <= 9) {
        draw_pips(cr, s, rank + 1);
    } else {
        draw_court(cr, s, static_cast<Court>(rank), face);
    }
    draw_name_ribbon(cr, face_name(face), accent);
}

void draw_major(cairo_t* cr, int face) {
    const int number = face - 56;
    const Rgb accent = pal::indigo;
    draw_frame(cr, pal::gold_dark, face);
    draw_top_label(cr, major_numeral(number), accent);
    begin_window(cr, major_sky_top(number), major_sky_bottom(number), face);
    draw_major_emblem(cr, number);
    end_window(cr);
    draw_name_ribbon(cr, face_name(face), accent);
}

}  // namespace

std::string face_name(int face) {
    if (face >= 56) return major_name(face - 56);
    return std::string(kRankNames[face % 14]) + " of " + suit_name(static_cast<Suit>(face / 14));
}

void draw_face(cairo_t* cr, int face) {
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, W, H);
    cairo_clip(cr);
    if (face < 56) {
        draw_minor(cr, face);
    } else {
        draw_major(cr, face);
    }
    cairo_restore(cr);
}

}  // namespace art
