#pragma once
// Where the ads the ad network shows are drawn, as anchored reference rects: the banner at the
// top centre, above the fortune-teller's hat and the reading sheet, and the full-screen ad's
// picture, line and countdown in the middle with its close control at the top right corner.
// The UI renderer draws from this layout, the input router hit-tests the close control with it
// and the runner's `ad_view` reports it.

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

/// The whole seconds shown for a countdown of `seconds_left` (5 for 4.2 s; 0 when none runs).
int countdown_whole_seconds(double seconds_left);

}  // namespace fe
