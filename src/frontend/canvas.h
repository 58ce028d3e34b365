#pragma once
// The interface canvas: the whole drawable area in canvas units (origin top left, y down). One
// canvas unit is the same number of pixels across and down: enough that the 1280 x 720
// reference fits the height, and never so many that less than `rt::canvas_min_width` units fit
// the width. So a 16:9 window shows exactly the reference, a wider one more units across, and a
// 4:3 one a canvas of 1000 x 750 units whose type is still 0.8 pixels a unit at 800 x 600.
// Elements are placed on it by their anchors (runtime/builtin/ui_rect.h). Everything the
// interface draws or hit-tests goes through one `Canvas`, so drawing and clicking always agree
// on where a rect is.

#include <glm/glm.hpp>

namespace fe {

/// A reference rect with the anchor it keeps its place to.
struct AnchoredRect {
    glm::vec4 rect;
    glm::vec2 anchor;
};

class Canvas {
public:
    /// A canvas over a drawable of `pixels` (width, height). Sizes below 1 count as 1.
    explicit Canvas(glm::ivec2 pixels);

    /// Drawable pixels per canvas unit.
    float scale() const { return scale_; }
    glm::ivec2 pixels() const { return pixels_; }
    /// The canvas's size in canvas units (at least 1000 x 720; 1280 x 720 for a 16:9 window).
    glm::vec2 size() const { return size_; }

    /// A reference rect (x, y, width, height) moved to its place for `anchor` on this canvas. On
    /// an upright canvas (taller than wide) the middle of the left or right edge counts as that
    /// edge's bottom corner.
    glm::vec4 place(glm::vec4 rect, glm::vec2 anchor) const;
    /// A reference rect with its anchor as a rect in pixels.
    glm::vec4 rect_to_pixels(glm::vec4 rect, glm::vec2 anchor) const;
    glm::vec4 place(const AnchoredRect& r) const { return place(r.rect, r.anchor); }
    glm::vec4 rect_to_pixels(const AnchoredRect& r) const { return rect_to_pixels(r.rect, r.anchor); }

    glm::vec2 to_pixels(glm::vec2 canvas_point) const { return canvas_point * scale_; }
    glm::vec2 to_canvas(glm::vec2 pixel_point) const { return pixel_point / scale_; }
    /// A rect already placed on this canvas as a rect in pixels.
    glm::vec4 placed_to_pixels(glm::vec4 placed) const { return placed * scale_; }

private:
    glm::ivec2 pixels_;
    float scale_;
    glm::vec2 size_;
};

/// True when `point` lies inside the rect (x, y, width, height); the left and top edges count,
/// the right and bottom ones do not, so two rects that touch never both claim a point.
bool rect_contains(glm::vec4 rect, glm::vec2 point);

}  // namespace fe
