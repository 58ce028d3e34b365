#include "frontend/canvas.h"

#include <algorithm>

#include "runtime/builtin/ui_rect.h"

namespace fe {

Canvas::Canvas(glm::ivec2 pixels) : pixels_(glm::max(pixels, glm::ivec2(1))) {
    scale_ = std::min(static_cast<float>(pixels_.x) / rt::canvas_min_width,
                      static_cast<float>(pixels_.y) / rt::canvas_height);
    size_ = glm::vec2(pixels_) / scale_;
}

glm::vec4 Canvas::place(glm::vec4 rect, glm::vec2 anchor) const {
    // On an upright canvas what keeps to the middle of a side edge (the home screen's columns)
    // goes down to that edge's bottom corner, where a thumb reaches and below the candles.
    if (size_.y > size_.x && anchor.y == 0.5f && (anchor.x == 0.0f || anchor.x == 1.0f)) anchor.y = 1.0f;
    // The element keeps its distance to the anchor point, which moves with the canvas's edges.
    glm::vec2 shift = anchor * (size_ - glm::vec2(rt::canvas_width, rt::canvas_height));
    return {rect.x + shift.x, rect.y + shift.y, rect.z, rect.w};
}

glm::vec4 Canvas::rect_to_pixels(glm::vec4 rect, glm::vec2 anchor) const {
    return placed_to_pixels(place(rect, anchor));
}

bool rect_contains(glm::vec4 rect, glm::vec2 point) {
    return point.x >= rect.x && point.y >= rect.y && point.x < rect.x + rect.z && point.y < rect.y + rect.w;
}

}  // namespace fe
