#include "frontend/canvas.h"

#include <algorithm>

#include "runtime/builtin/ui_rect.h"

namespace fe {

Canvas::Canvas(glm::ivec2 pixels) : pixels_(glm::max(pixels, glm::ivec2(1))) {
    scale_ = std::min(static_cast<float>(pixels_.x) / rt::canvas_width,
                      static_cast<float>(pixels_.y) / rt::canvas_height);
    origin_ = (glm::vec2(pixels_) - glm::vec2(rt::canvas_width, rt::canvas_height) * scale_) * 0.5f;
}

glm::vec4 Canvas::rect_to_pixels(glm::vec4 rect) const {
    glm::vec2 p = to_pixels({rect.x, rect.y});
    return {p.x, p.y, rect.z * scale_, rect.w * scale_};
}

bool rect_contains(glm::vec4 rect, glm::vec2 point) {
    return point.x >= rect.x && point.y >= rect.y && point.x < rect.x + rect.z && point.y < rect.y + rect.w;
}

}  // namespace fe
