#pragma once
// Interface elements (text, image, button) are laid out on a canvas of 1280 x 720 canvas units,
// origin at the top left, y growing downward. The front-end scales the canvas uniformly to fit
// the window and centres it. A rect is (x, y, width, height) in canvas units.

#include <glm/glm.hpp>

namespace rt {

inline constexpr float canvas_width = 1280.0f;
inline constexpr float canvas_height = 720.0f;

}  // namespace rt
