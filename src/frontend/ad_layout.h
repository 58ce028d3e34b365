#pragma once
// Where the ads the ad network shows are drawn, as anchored reference rects: the banner at the
// top centre, above the fortune-teller's hat and the reading sheet, and the full-screen ad's
// picture, line and countdown in the middle with its close control at the top right corner.
// The UI renderer draws from this layout, the input router hit-tests the close control with it
// and the runner's `ad_view` reports it.

#include <optional>

#include <glm/glm.hpp>

#include "frontend/canvas.h"

namespace fe {

struct AdLayout {
    // A standard 320 x 50 banner at 1.4 times its size, with a 22-unit caption line under it.
    AnchoredRect banner{{416.0f, 0.0f, 448.0f, 92.0f}, {0.5f, 0.0f}};
    float banner_caption_height = 22.0f;
    AnchoredRect full_image{{240.0f, 40.0f, 800.0f, 470.0f}, {0.5f, 0.5f}};
    AnchoredRect full_line{{160.0f, 518.0f, 960.0f, 72.0f}, {0.5f, 0.5f}};
    // The countdown's badge is as tall as this line: large enough to read across the room.
    AnchoredRect countdown{{140.0f, 600.0f, 1000.0f, 84.0f}, {0.5f, 0.5f}};
    AnchoredRect close{{1190.0f, 20.0f, 70.0f, 70.0f}, {1.0f, 0.0f}};
};

/// The layout everything uses (it depends on nothing but the canvas).
const AdLayout& ad_layout();

/// The banner's picture and its caption line, in pixels.
struct BannerParts {
    glm::vec4 picture{0.0f};
    std::optional<glm::vec4> caption;  // none: the banner shows its picture alone
};

/// Splits the banner (`banner`, pixels; `scale` pixels per canvas unit) between its picture and
/// the caption under it, for a line `line_width` pixels wide in type `type` pixels tall, which the
/// caption's own size gives as `design_type` pixels. Where a small screen draws the line larger
/// than that and it no longer fits the banner's width on one line, it would spill over what
/// stands beside the banner, so the picture takes the whole banner instead. A caption line is
/// never lower than its type.
BannerParts banner_parts(glm::vec4 banner, float scale, float line_width, float type, float design_type);

/// The whole seconds shown for a countdown of `seconds_left` (5 for 4.2 s; 0 when none runs).
int countdown_whole_seconds(double seconds_left);

}  // namespace fe
