#pragma once
// The interface canvas: 1280 x 720 canvas units (origin top left, y down) scaled uniformly to fit
// the window's drawable area and centred in it. Everything the interface draws or hit-tests goes
// through one `Canvas`, so drawing and clicking always agree on where a rect is.

#include <glm/glm.hpp>

namespace fe {

class Canvas {
public:
    /// A canvas fitted to a drawable of `pixels` (width, height). Sizes below 1 count as 1.
    explicit Canvas(glm::ivec2 pixels);

    /// Drawable pixels per canvas unit.
    float scale() const { return scale_; }
    /// Pixel position of the canvas's top-left corner (the letterbox margin).
    glm::vec2 origin() const { return origin_; }
    glm::ivec2 pixels() const { return pixels_; }

    glm::vec2 to_pixels(glm::vec2 canvas_point) const { return origin_ + canvas_point * scale_; }
    glm::vec2 to_canvas(glm::vec2 pixel_point) const { return (pixel_point - origin_) / scale_; }
    /// A rect (x, y, width, height) in canvas units as a rect in pixels.
    glm::vec4 rect_to_pixels(glm::vec4 rect) const;

private:
    glm::ivec2 pixels_;
    float scale_;
    glm::vec2 origin_;
};

/// True when `point` lies inside the rect (x, y, width, height); the left and top edges count,
/// the right and bottom ones do not, so two rects that touch never both claim a point.
bool rect_contains(glm::vec4 rect, glm::vec2 point);

}  // namespace fe
