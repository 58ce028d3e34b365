#pragma once
// The emblems of the 22 major arcana, each drawn inside the arched window of its card.

#include <cairo.h>

#include "paint.h"

namespace art {

/// Half-width and half-height of the arched window the emblems are drawn for. The window's
/// top is a semicircle of radius kWindowHalfWidth; the origin is the window's centre.
inline constexpr double kWindowHalfWidth = 72.0;
inline constexpr double kWindowHalfHeight = 112.0;

/// "0", "I", ... "XXI".
const char* major_numeral(int number);

/// "The Fool" ... "The World".
const char* major_name(int number);

/// The sky colours of the card's window, top and bottom.
Rgb major_sky_top(int number);
Rgb major_sky_bottom(int number);

/// Draws the emblem of major arcanum `number` (0..21) around the origin.
void draw_major_emblem(cairo_t* cr, int number);

}  // namespace art
