#pragma once
// Where two frames differ on screen. Each renderer describes its frame as parts (a card, a
// shadow, a spark, the figure, a glyph...), each with a digest of what it draws and the pixel
// rectangle it covers, plus one digest of what affects every pixel (the view, the lights, the
// backdrop, the drawable's size). Comparing two such descriptions gives the rectangles where
// something appeared, vanished or changed: only there must the new frame be drawn, over a copy
// of the old one. No GL here.
//
// Rectangles are in drawable pixels with y down from the top, as (x0, y0, x1, y1), x1 and y1
// one past the last pixel.

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

namespace fe {

struct ScreenPart {
    std::uint64_t digest;
    glm::vec4 rect;  // may reach past the drawable; an empty rect covers nothing
    /// Moves slowly enough (a figure's breath) that its changes may wait for a later frame.
    bool slow = false;
};

struct FrameParts {
    std::uint64_t whole = 0;  // what every pixel depends on
    glm::ivec2 drawable{0};
    std::vector<ScreenPart> parts;
};

/// The rectangles of `drawable` to draw again to turn `before` into `now`: empty when they show
/// the same, nothing at all when the whole frame must be drawn (what every pixel depends on
/// changed, or the changes cover more than `most_area` of the drawable, where a full redraw
/// costs about the same). Nearby rectangles are merged, every one grown by `margin_pixels`
/// (edges smoothed across pixel boundaries) and cut to the drawable. With `skip_slow`, parts
/// marked slow are left out on both sides, as if they had not changed.
std::optional<std::vector<glm::ivec4>> damage_between(const FrameParts& before, const FrameParts& now,
                                                      int margin_pixels = 2, float most_area = 0.6f,
                                                      bool skip_slow = false);

}  // namespace fe
