#include "frontend/canvas.h"

#include <algorithm>

#include "runtime/builtin/ui_rect.h"

namespace fe {
namespace {

// The side columns' controls (assets/scenes/main.json's home screen): their height, and a
// column's width with its margin to the edge. Two columns side by side never grow past the
// canvas's width.
constexpr float side_control_height = 58.0f;
constexpr float side_column_width = 256.0f;

bool keeps_to_side(glm::vec2 anchor) { return anchor.y == 0.5f && (anchor.x == 0.0f || anchor.x == 1.0f); }

}  // namespace

Canvas::Canvas(glm::ivec2 pixels, Screen screen) : pixels_(glm::max(pixels, glm::ivec2(1))), screen_(screen) {
    if (!(screen_.density > 0.0f)) screen_.density = 1.0f;
    scale_ = std::min(static_cast<float>(pixels_.x) / rt::canvas_min_width,
                      static_cast<float>(pixels_.y) / rt::canvas_height);
    size_ = glm::vec2(pixels_) / scale_;
    if (screen_.touch) {
        const float wanted = min_hit_pixels() / (side_control_height * scale_);
        side_zoom_ = std::clamp(wanted, 1.0f, std::max(1.0f, size_.x / (2.0f * side_column_width)));
    }
}

float Canvas::zoom(glm::vec2 anchor) const { return keeps_to_side(anchor) ? side_zoom_ : 1.0f; }

glm::vec4 Canvas::hit_rect(glm::vec4 placed) const {
    const float least = min_hit_pixels() / scale_;
    const glm::vec2 size = glm::max(glm::vec2(placed.z, placed.w), glm::vec2(least));
    const glm::vec2 centre = glm::vec2(placed) + glm::vec2(placed.z, placed.w) * 0.5f;
    return {centre - size * 0.5f, size};
}

glm::vec4 Canvas::place(glm::vec4 rect, glm::vec2 anchor) const {
    const float k = zoom(anchor);
    // On an upright canvas what keeps to the middle of a side edge (the home screen's columns)
    // goes down to that edge's bottom corner, where a thumb reaches and below the candles.
    if (size_.y > size_.x && anchor.y == 0.5f && (anchor.x == 0.0f || anchor.x == 1.0f)) anchor.y = 1.0f;
    // The element keeps its distance to the anchor point, which moves with the canvas's edges
    // (a distance that grows with the element when it is drawn larger).
    const glm::vec2 reference = glm::vec2(rt::canvas_width, rt::canvas_height);
    if (k == 1.0f) {
        glm::vec2 shift = anchor * (size_ - reference);
        return {rect.x + shift.x, rect.y + shift.y, rect.z, rect.w};
    }
    const glm::vec2 at = anchor * size_ + (glm::vec2(rect) - anchor * reference) * k;
    return {at.x, at.y, rect.z * k, rect.w * k};
}

glm::vec4 Canvas::rect_to_pixels(glm::vec4 rect, glm::vec2 anchor) const {
    return placed_to_pixels(place(rect, anchor));
}

bool rect_contains(glm::vec4 rect, glm::vec2 point) {
    return point.x >= rect.x && point.y >= rect.y && point.x < rect.x + rect.z && point.y < rect.y + rect.w;
}

}  // namespace fe
