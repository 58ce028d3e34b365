#pragma once
// The interface canvas: the whole drawable area in canvas units (origin top left, y down). One
// canvas unit is the same number of pixels across and down: enough that the 1280 x 720
// reference fits the height, and never so many that less than `rt::canvas_min_width` units fit
// the width. So a 16:9 window shows exactly the reference, a wider one more units across, and a
// 4:3 one a canvas of 1000 x 750 units whose type is still 0.8 pixels a unit at 800 x 600.
// Elements are placed on it by their anchors (runtime/builtin/ui_rect.h). Everything the
// interface draws or hit-tests goes through one `Canvas`, so drawing and clicking always agree
// on where a rect is.
//
// The canvas also knows how large the screen's pixels are (`Screen`): type is never drawn below
// `min_type_css` CSS pixels (window pixels on the desktop), and on a touch screen every control
// answers a finger over at least `min_touch_css` CSS pixels each way. On a small touch screen the
// columns that keep to the middle of a side edge (the home screen's) grow about their anchor
// until their controls have a finger's height; everything else keeps its place and size and
// only its hit area grows (`hit_rect`).

#include <glm/glm.hpp>

namespace fe {

/// A reference rect with the anchor it keeps its place to.
struct AnchoredRect {
    glm::vec4 rect;
    glm::vec2 anchor;
};

/// The screen a canvas is drawn on: drawable pixels per CSS pixel (the page's device pixel
/// ratio; 1 on the desktop, where a CSS pixel is a window pixel) and whether it takes touches.
struct Screen {
    float density = 1.0f;
    bool touch = false;
};

class Canvas {
public:
    /// The smallest type on any screen, and the smallest hit area on a touch screen, in CSS pixels.
    static constexpr float min_type_css = 14.0f;
    static constexpr float min_touch_css = 44.0f;

    /// A canvas over a drawable of `pixels` (width, height). Sizes below 1 count as 1.
    explicit Canvas(glm::ivec2 pixels, Screen screen = {});

    /// Drawable pixels per canvas unit.
    float scale() const { return scale_; }
    glm::ivec2 pixels() const { return pixels_; }
    /// The canvas's size in canvas units (at least 1000 x 720; 1280 x 720 for a 16:9 window).
    glm::vec2 size() const { return size_; }
    const Screen& screen() const { return screen_; }

    /// The smallest type drawn, in drawable pixels.
    float min_type_pixels() const { return min_type_css * screen_.density; }
    /// The smallest hit area of a control each way, in drawable pixels (0 without touch).
    float min_hit_pixels() const { return screen_.touch ? min_touch_css * screen_.density : 0.0f; }
    /// How much an element keeping to `anchor` is drawn larger than its reference size (1 but
    /// for the side columns on a small touch screen); its type grows with it.
    float zoom(glm::vec2 anchor) const;
    /// A placed rect grown about its centre to the smallest hit area (placed canvas units).
    glm::vec4 hit_rect(glm::vec4 placed) const;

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
    Screen screen_;
    float scale_;
    glm::vec2 size_;
    float side_zoom_ = 1.0f;
};

/// True when `point` lies inside the rect (x, y, width, height); the left and top edges count,
/// the right and bottom ones do not, so two rects that touch never both claim a point.
bool rect_contains(glm::vec4 rect, glm::vec2 point);

}  // namespace fe
