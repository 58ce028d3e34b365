// The three house-ad pictures of the offline ad network. They carry no words: one picture serves
// every language, and the ad network shows each ad's line, in the user's language, beside it.

#include <array>
#include <cmath>
#include <numbers>

#include "art_pieces.h"
#include "paint.h"
#include "seeded_rng.h"

namespace art {

namespace {

// The colour changes along y alone, so w sets the width painted and nothing else. cairo_set_source
// takes its own reference to the pattern, which is why this function can drop its reference
// straight after the fill.
void vertical_gradient(cairo_t* cr, double w, double h, Rgb top, Rgb bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Scatters stars over the area from (0, 0) to (w, h). The seed fixes the sequence of draws, and
// position, radius and then opacity are taken star by star, so adding or removing a draw in the
// loop shifts the stars that follow.
void star_field(cairo_t* cr, double w, double h, int count, std::uint64_t seed) {
    SeededRng rng(seed);
    for (int i = 0; i < count; ++i) {
        const double x = rng.uniform(0, w), y = rng.uniform(0, h), r = rng.uniform(0.5, 1.6);
        circle_path(cr, x, y, r);
        set_colour(cr, pal::cream, rng.uniform(0.3, 0.9));
        cairo_fill(cr);
    }
    // Integer division sets how many larger sparkles join the dots: 60 stars give 2, 320 give 12,
    // and fewer than 25 give none.
    for (int i = 0; i < count / 25; ++i) {
        sparkle(cr, rng.uniform(0, w), rng.uniform(0, h), rng.uniform(3, 7), pal::gold_light, 0.9);
    }
}

// A small card seen from the front, with a star on its indigo face; (x, y) is its centre.
void mini_card(cairo_t* cr, double x, double y, double h, double turn) {
    // The width follows the 192 by 330 proportion of a full card face, so h = 70 gives about 40.7.
    const double w = h * 192.0 / 330.0;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, turn);
    // The shadow is offset after the rotation, in the card's own frame, so it turns with the card.
    // On a card turned by pi / 2 it falls to the left and down instead of to the right and down.
    rounded_rect_path(cr, -w / 2 + h * 0.03, -h / 2 + h * 0.04, w, h, h * 0.05);
    set_colour(cr, pal::night, 0.5);
    cairo_fill(cr);
    rounded_rect_path(cr, -w / 2, -h / 2, w, h, h * 0.05);
    fill_stroke(cr, pal::cream, pal::gold_dark, 1.5);
    rounded_rect_path(cr, -w / 2 + h * 0.05, -h / 2 + h * 0.05, w - h * 0.1, h - h * 0.1, h * 0.03);
    fill_stroke(cr, pal::indigo, pal::gold, 1.5);
    glow(cr, 0, 0, w * 0.5, pal::gold_light, 0.5);
    star_path(cr, 0, 0, w * 0.3, w * 0.12, 8);
    fill_gold_stroke(cr, -w * 0.3, w * 0.3, pal::gold_dark, 1.0);
    cairo_restore(cr);
}

// A fan of `count` small cards opening upwards from a point below (x, y).
void card_fan(cairo_t* cr, double x, double y, double h, int count, double spread) {
    // Turns are spaced evenly about zero: 3 cards with a spread of 0.32 get -0.32, 0 and 0.32. The
    // pivot lies 0.55 h below (x, y), so a middle card is centred exactly on (x, y) while its
    // neighbours move out and drop a little. Cards are painted from left to right, each over the
    // one before.
    for (int i = 0; i < count; ++i) {
        const double turn = (i - (count - 1) / 2.0) * spread;
        mini_card(cr, x + std::sin(turn) * h * 0.55, y - std::cos(turn) * h * 0.55 + h * 0.55, h, turn);
    }
}

// A crescent moon with its glow.
void moon(cairo_t* cr, double x, double y, double r) {
    glow(cr, x, y, r * 3, pal::gold_light, 0.35);
    crescent_path(cr, x, y, r, r * 0.45, -r * 0.2, r * 0.85);
    fill_stroke(cr, mix(pal::gold_light, pal::white, 0.4), pal::gold, 1.2);
}

}  // namespace

// Paints a 640 by 100 band from the current origin, in fixed coordinates, so another size needs a
// scale set by the caller. The gradient covers the whole band first, and stars, cards, frame and
// spreads are layered on top in call order.
void draw_banner_ad(cairo_t* cr) {
    const double w = 640, h = 100;
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
    cairo_pattern_add_color_stop_rgb(p, 0, pal::indigo_light.r, pal::indigo_light.g, pal::indigo_light.b);
    cairo_pattern_add_color_stop_rgb(p, 0.45, pal::indigo.r, pal::indigo.g, pal::indigo.b);
    cairo_pattern_add_color_stop_rgb(p, 1, pal::indigo_deep.r, pal::indigo_deep.g, pal::indigo_deep.b);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    star_field(cr, w, h, 60, 9001);
    glow(cr, 56, 50, 60, pal::gold_light, 0.45);
    mini_card(cr, 42, 52, 70, -0.22);
    mini_card(cr, 70, 50, 70, 0.12);
    rounded_rect_path(cr, 3, 3, w - 6, h - 6, 8);
    stroke(cr, pal::gold, 2.0);
    rounded_rect_path(cr, 7, 7, w - 14, h - 14, 5);
    stroke(cr, pal::gold_dark, 0.8);
    // The four readings as four small spreads along the band: a cross, three cards, one, one.
    glow(cr, 330, 50, 200, pal::teal_light, 0.18);
    card_fan(cr, 200, 40, 44, 3, 0.32);
    mini_card(cr, 290, 50, 50, 0.0);
    // The same centre with a quarter turn makes the cross; the later call puts the lying card on
    // top of the upright one.
    mini_card(cr, 290, 50, 50, pi / 2);
    mini_card(cr, 380, 50, 50, -0.08);
    mini_card(cr, 450, 50, 50, 0.08);
    moon(cr, 560, 48, 24);
    sparkle(cr, 608, 30, 6, pal::cream);
    sparkle(cr, 124, 76, 4, pal::cream);
    sparkle(cr, 515, 24, 5, pal::gold_light);
}

// Paints a 1280 by 720 scene from back to front: sky, moon, hills, table, stand, ball, then cards.
// Depth comes from this order alone, so moving a block changes what hides what.
void draw_interstitial_ad(cairo_t* cr) {
    const double w = 1280, h = 720;
    vertical_gradient(cr, w, h, pal::night, mix(pal::indigo, pal::teal_dark, 0.6));
    star_field(cr, w, h * 0.75, 320, 1201);

    // The moon, high on the right, and its light on the hills.
    glow(cr, 1080, 150, 260, pal::gold_light, 0.35);
    circle_path(cr, 1080, 150, 70);
    fill_stroke(cr, mix(pal::gold_light, pal::white, 0.5), pal::gold_light, 2.0);
    // Craters are placed by angle and distance from the moon's centre. The farthest reach is 48 +
    // 13 = 61, inside the disc's radius of 70, so no clip is needed.
    SeededRng craters(77);
    for (int i = 0; i < 9; ++i) {
        const double a = craters.uniform(0, 2 * pi), r = craters.uniform(0, 48);
        circle_path(cr, 1080 + r * std::cos(a), 150 + r * std::sin(a), craters.uniform(5, 13));
        set_colour(cr, pal::cream_dark, 0.45);
        cairo_fill(cr);
    }
    cairo_move_to(cr, 0, 500);
    cairo_curve_to(cr, 260, 440, 420, 520, 700, 470);
    cairo_curve_to(cr, 900, 436, 1100, 480, 1280, 450);
    cairo_line_to(cr, 1280, 720);
    cairo_line_to(cr, 0, 720);
    cairo_close_path(cr);
    set_colour(cr, mix(pal::indigo_deep, pal::teal_dark, 0.4));
    cairo_fill(cr);

    // The table, its cloth and the crystal ball on a gold stand.
    cairo_move_to(cr, 0, 600);
    cairo_curve_to(cr, 400, 570, 880, 570, 1280, 600);
    cairo_line_to(cr, 1280, 720);
    cairo_line_to(cr, 0, 720);
    cairo_close_path(cr);
    fill_stroke(cr, pal::crimson_dark, pal::gold, 3.0);
    // The 14 fold lines gather in one path and are stroked together, so the 0.6 opacity is applied
    // once for the whole set.
    for (int i = 0; i < 14; ++i) {
        const double x = 40 + i * 92;
        cairo_move_to(cr, x, 596 - 10 * std::sin(i * 0.45));
        cairo_line_to(cr, x + 30, 720);
    }
    stroke(cr, pal::crimson, 2.0, 0.6);
    // The ball's lowest point is 430 + 130 = 560 while the stand's top edge is at 540. The ball is
    // painted after the stand, so it overlaps that edge by 20 and appears to rest in it.
    const double bx = 900, by = 430, br = 130;
    glow(cr, bx, by, br * 2.2, pal::teal_light, 0.45);
    cairo_move_to(cr, bx - 90, 600);
    cairo_curve_to(cr, bx - 80, 560, bx - 40, 548, bx - 30, 540);
    cairo_line_to(cr, bx + 30, 540);
    cairo_curve_to(cr, bx + 40, 548, bx + 80, 560, bx + 90, 600);
    cairo_close_path(cr);
    fill_gold_stroke(cr, 540, 600, pal::ink, 2.0);
    circle_path(cr, bx, by, br);
    {
        // The circle path is already waiting for the fill below. The gradient's small inner circle
        // sits up and to the left of the centre, which puts the bright spot there, and its outer
        // circle matches the ball's rim.
        cairo_pattern_t* ball = cairo_pattern_create_radial(bx - 40, by - 50, 10, bx, by, br);
        const Rgb core = mix(pal::teal_light, pal::white, 0.4);
        cairo_pattern_add_color_stop_rgba(ball, 0, core.r, core.g, core.b, 0.95);
        cairo_pattern_add_color_stop_rgba(ball, 0.6, pal::teal.r, pal::teal.g, pal::teal.b, 0.8);
        cairo_pattern_add_color_stop_rgba(ball, 1, pal::indigo.r, pal::indigo.g, pal::indigo.b, 0.95);
        cairo_set_source(cr, ball);
        cairo_fill(cr);
        cairo_pattern_destroy(ball);
    }
    // Mist turning inside the ball.
    cairo_save(cr);
    // This clip keeps the mist and the sparkles inside the glass. It stays in force until the
    // matching restore, after which the rim can be stroked at its full width.
    circle_path(cr, bx, by, br - 2);
    cairo_clip(cr);
    SeededRng mist(4242);
    for (int i = 0; i < 10; ++i) {
        cairo_save(cr);
        cairo_translate(cr, bx + mist.uniform(-50, 50), by + mist.uniform(-40, 60));
        cairo_rotate(cr, mist.uniform(-0.6, 0.6));
        ellipse_path(cr, 0, 0, mist.uniform(40, 90), mist.uniform(8, 20));
        cairo_restore(cr);
        set_colour(cr, pal::white, mist.uniform(0.06, 0.14));
        cairo_fill(cr);
    }
    sparkle(cr, bx + 10, by + 10, 26, pal::gold_light, 0.95);
    sparkle(cr, bx + 10, by + 10, 10, pal::white);
    cairo_restore(cr);
    circle_path(cr, bx, by, br);
    stroke(cr, pal::teal_light, 2.0, 0.8);
    ellipse_path(cr, bx - 48, by - 60, 30, 16);
    set_colour(cr, pal::white, 0.4);
    cairo_fill(cr);
    // Two cards laid before the ball.
    mini_card(cr, 640, 640, 120, 1.35);
    mini_card(cr, 1140, 650, 120, -1.25);

    // A fan of five cards rising from the table on the left, under a glow of its own.
    glow(cr, 360, 380, 300, pal::gold_light, 0.22);
    card_fan(cr, 360, 330, 210, 5, 0.3);
    sparkle(cr, 360, 150, 14, pal::gold_light);
    sparkle(cr, 180, 260, 8, pal::cream);
    sparkle(cr, 560, 230, 9, pal::cream);
}

// Draws one frame of a loop in which phase runs from 0 to 1. Phase 1 gives the same picture as
// phase 0: the pulse has completed one cosine, the star has moved by one of its seven points and
// the sparks by one of their five places. The seeds are constant, so the sky and the rim marks
// stay still between frames.
void draw_rewarded_ad(cairo_t* cr, double phase) {
    const double w = 1280, h = 720, cx = 640, cy = 360;
    // The light breathes once a loop; the star turns by one point.
    const double pulse = 0.5 + 0.5 * std::cos(2 * pi * phase);
    const double turn = phase * 2 * pi / 7;
    cairo_rectangle(cr, 0, 0, w, h);
    {
        // The outer radius of 760 reaches past the corners, which lie about 734 from the centre,
        // so the colour is still changing at the edge of the picture.
        cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 20, cx, cy, 760);
        cairo_pattern_add_color_stop_rgb(p, 0, pal::indigo_light.r, pal::indigo_light.g, pal::indigo_light.b);
        cairo_pattern_add_color_stop_rgb(p, 0.45, pal::indigo_deep.r, pal::indigo_deep.g, pal::indigo_deep.b);
        cairo_pattern_add_color_stop_rgb(p, 1, pal::night.r, pal::night.g, pal::night.b);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    star_field(cr, w, h, 220, 3303);

    // The spell circle: rings, a seven-pointed star, and marks round the rim.
    glow(cr, cx, cy, 300 + 40 * pulse, pal::teal_light, 0.25 + 0.15 * pulse);
    glow(cr, cx, cy, 200 + 30 * pulse, pal::gold_light, 0.25 + 0.15 * pulse);
    // Each triple is radius, line width and a colour flag, teal when above zero and gold
    // otherwise; the flag is a double because it shares an array with the sizes.
    for (auto [r, px, c] : {std::array{250.0, 3.0, 0.0}, std::array{232.0, 1.4, 1.0}, std::array{180.0, 2.0, 0.0},
                            std::array{80.0, 2.0, 1.0}}) {
        circle_path(cr, cx, cy, r);
        stroke(cr, c > 0 ? pal::teal_light : pal::gold_light, px, 0.9);
    }
    // Stepping by 3 modulo 7 visits the points 0, 3, 6, 2, 5, 1, 4 and then 0 again. As 3 and 7
    // share no factor, one unbroken line reaches all seven points.
    for (int i = 0; i <= 7; ++i) {
        const double a = -pi / 2 + turn + (i * 3 % 7) * 2 * pi / 7;
        const double x = cx + 180 * std::cos(a), y = cy + 180 * std::sin(a);
        if (i == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    stroke(cr, pal::gold_light, 2.4, 0.9);
    for (int i = 0; i < 7; ++i) {
        const double a = -pi / 2 + turn + i * 2 * pi / 7;
        const double x = cx + 180 * std::cos(a), y = cy + 180 * std::sin(a);
        circle_path(cr, x, y, 12);
        fill_stroke(cr, pal::indigo_deep, pal::gold_light, 1.8);
        sparkle(cr, x, y, 8, pal::teal_light);
    }
    // Marks between the two outer rings: short strokes in seeded little clusters.
    SeededRng marks(5150);
    for (int i = 0; i < 42; ++i) {
        const double a = i * 2 * pi / 42;
        const double ca = std::cos(a), sa = std::sin(a);
        const double tx = -sa, ty = ca;  // along the ring
        const double r0 = 236, r1 = 246;
        // Scaling and truncating the draw picks the cluster size: a draw of 0.5 gives 1 + 1 = 2
        // strokes.
        const int strokes = 1 + static_cast<int>(marks.uniform() * 3);
        for (int k = 0; k < strokes; ++k) {
            // Strokes are centred on the mark's angle: three sit at -4, 0 and 4, two at -2 and 2.
            // The lean moves the inner and outer ends in opposite directions along the ring, which
            // tilts the stroke without moving its middle.
            const double off = (k - (strokes - 1) / 2.0) * 4.0;
            const double lean = marks.uniform(-2.5, 2.5);
            cairo_move_to(cr, cx + r0 * ca + tx * (off - lean), cy + r0 * sa + ty * (off - lean));
            cairo_line_to(cr, cx + r1 * ca + tx * (off + lean), cy + r1 * sa + ty * (off + lean));
        }
        // Every sixth mark also gets a small ring at radius 206, between the circles of 180 and
        // 232, which makes seven in all.
        if (i % 6 == 0) {
            circle_path(cr, cx + 206 * ca, cy + 206 * sa, 4);
        }
    }
    stroke(cr, pal::gold_light, 1.6, 0.9);
    // At the centre an orb of light, five sparks circling it the other way round.
    glow(cr, cx, cy, 90 + 20 * pulse, pal::gold_light, 0.45 + 0.25 * pulse);
    circle_path(cr, cx, cy, 52);
    fill_stroke(cr, pal::indigo_deep, pal::gold, 2.5);
    glow(cr, cx, cy, 40, pal::teal_light, 0.5 + 0.3 * pulse);
    sparkle(cr, cx, cy, 22 + 6 * pulse, pal::cream);
    for (int i = 0; i < 5; ++i) {
        const double a = -phase * 2 * pi / 5 + i * 2 * pi / 5;
        sparkle(cr, cx + 112 * std::cos(a), cy + 112 * std::sin(a), 7 + 3 * pulse, pal::cream);
    }
    // Two crescents either side of the circle, facing it.
    moon(cr, cx - 430, cy, 46);
    cairo_save(cr);
    cairo_translate(cr, cx + 430, cy);
    // Flipping x turns the same crescent to face the other way. The origin is moved to its centre
    // first, because the flip would otherwise throw it to the far side of the picture.
    cairo_scale(cr, -1, 1);
    moon(cr, 0, 0, 46);
    cairo_restore(cr);
}

}  // namespace art
