#pragma once
// The four suit symbols of the minor arcana, drawn with vector shapes at any size, and the accent
// colour that each suit carries on its cards.

#include <cairo.h>

#include "paint.h"

namespace art {

enum class Suit { wands, cups, swords, pentacles };

/// The suit's accent: pips, lettering and inner frame line of its cards.
Rgb suit_accent(Suit s);

/// "Wands", "Cups", "Swords", "Pentacles".
const char* suit_name(Suit s);

/// Draws the symbol upright, centred on (cx, cy), `height` pixels tall (a pentacle is a coin of
/// that diameter). `turn_rad` tilts it around its centre.
void draw_suit_symbol(cairo_t* cr, Suit s, double cx, double cy, double height, double turn_rad = 0.0);

}  // namespace art
