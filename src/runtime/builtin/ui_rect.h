#pragma once
// Interface elements (text, image, button) are laid out on a reference canvas of 1280 x 720
// canvas units, origin at the top left, y growing downward. A rect is (x, y, width, height) in
// canvas units, and each element has an anchor: the point of the window it keeps its place to,
// as fractions of the window's width and height ((0, 0) the top left corner, (0.5, 0.5) the
// centre, (1, 0) the top right corner). On a window of another shape the canvas grows or
// shrinks around the reference, and an element keeps its distance to its anchor, so a control
// anchored to the left edge stays at the left edge and one anchored to the centre stays centred.

#include <glm/glm.hpp>

namespace rt {

inline constexpr float canvas_width = 1280.0f;
inline constexpr float canvas_height = 720.0f;
/// The narrowest canvas a window gets (4:3 and squarer windows): layouts keep their anchored
/// groups apart down to this width.
inline constexpr float canvas_min_width = 1000.0f;

/// The anchor an element has when its scene names none: the centre, so a scene laid out for the
/// reference alone stays centred as a whole.
inline constexpr glm::vec2 default_anchor{0.5f, 0.5f};

}  // namespace rt
