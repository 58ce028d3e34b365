#pragma once
// The 78 card faces of the face atlas and the layout they share.
//
// Face order: 0..55 the minor arcana suit by suit (wands, cups, swords, pentacles; each ace, two
// to ten, page, knight, queen, king), then 56..77 the major arcana from The Fool (0) to The
// World (XXI). Each face fills one 192 x 330 cell; the cell's outermost pixels are the card's
// own indigo border, so a texture sampler reading across a cell edge never picks up a neighbour.

#include <string>

#include <cairo.h>

namespace art {

inline constexpr int kCellWidth = 192;
inline constexpr int kCellHeight = 330;
/// A face drawn on its own for a large view (textures/faces_large/face_NN.png).
inline constexpr int kLargeFaceWidth = 432;
inline constexpr int kLargeFaceHeight = 742;
inline constexpr int kFaceCount = 78;
inline constexpr int kAtlasColumns = 13;
inline constexpr int kAtlasRows = 6;

/// The card's English name: "Seven of Cups", "The Hanged Man".
std::string face_name(int face);

/// Draws face `face` (0..77) into the cell whose top-left corner is the current origin.
void draw_face(cairo_t* cr, int face);

}  // namespace art
