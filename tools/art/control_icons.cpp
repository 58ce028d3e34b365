// Icons of the table's controls. They are drawn white on transparency: the interface tints
// them with the image element's colour, and the game dims that colour for a state it marks.

#include <cmath>
#include <initializer_list>
#include <numbers>
#include <utility>

#include "art_pieces.h"
#include "paint.h"

namespace art {

namespace {

// Two beamed eighth notes filling most of a square of side `s`.
void beamed_notes(cairo_t* cr, double s) {
    const double head_rx = s * 0.12, head_ry = s * 0.085;
    const double stem = s * 0.055;
    const double left_x = s * 0.30, right_x = s * 0.70;
    const double left_y = s * 0.74, right_y = s * 0.66;
    const double top_left = s * 0.22, top_right = s * 0.14;
    for (auto [x, y] : {std::pair{left_x, left_y}, std::pair{right_x, right_y}}) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, -0.45);
        cairo_scale(cr, head_rx, head_ry);
        cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
        cairo_restore(cr);
        cairo_fill(cr);
    }
    // The stems rise from each head's right side; the beam joins their tops.
    const double lx = left_x + head_rx * 0.82, rx = right_x + head_rx * 0.82;
    cairo_rectangle(cr, lx - stem, top_left, stem, left_y - top_left);
    cairo_rectangle(cr, rx - stem, top_right, stem, right_y - top_right);
    cairo_fill(cr);
    cairo_move_to(cr, lx - stem, top_left);
    cairo_line_to(cr, rx, top_right);
    cairo_line_to(cr, rx, top_right + s * 0.13);
    cairo_line_to(cr, lx - stem, top_left + s * 0.13);
    cairo_close_path(cr);
    cairo_fill(cr);
}

}  // namespace

void draw_music_icon(cairo_t* cr, bool is_on) {
    const double s = kControlIconSize;
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    beamed_notes(cr, s);
    if (is_on) {
        // Sound: two arcs beside the notes.
        cairo_set_line_width(cr, s * 0.05);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (double r : {s * 0.14, s * 0.24}) {
            cairo_arc(cr, s * 0.70, s * 0.40, r, -0.55, 0.55);
            cairo_stroke(cr);
        }
        return;
    }
    // Off: a slash across the notes, with a clear gap cut on both sides so that it reads at a
    // small size, and hollow note heads.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_set_line_width(cr, s * 0.20);
    cairo_move_to(cr, s * 0.12, s * 0.12);
    cairo_line_to(cr, s * 0.88, s * 0.88);
    cairo_stroke(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_set_line_width(cr, s * 0.08);
    cairo_move_to(cr, s * 0.12, s * 0.12);
    cairo_line_to(cr, s * 0.88, s * 0.88);
    cairo_stroke(cr);
}

}  // namespace art
