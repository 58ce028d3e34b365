#pragma once
// Where the ads the ad network shows are drawn, in canvas units: the banner across the top
// centre, and the full-screen ad's picture, line, countdown and close control. The UI renderer
// draws from this layout and the input router hit-tests the close control with it.

#include <glm/glm.hpp>

namespace fe {

struct AdLayout {
    glm::vec4 banner{320.0f, 0.0f, 640.0f, 100.0f};   // a standard 320 x 50 banner at twice its size
    glm::vec4 full_image{240.0f, 60.0f, 800.0f, 500.0f};
    glm::vec4 full_line{160.0f, 580.0f, 960.0f, 60.0f};
    glm::vec4 countdown{160.0f, 650.0f, 960.0f, 40.0f};
    glm::vec4 close{1190.0f, 20.0f, 70.0f, 70.0f};
};

/// The layout everything uses (it depends on nothing but the canvas size).
const AdLayout& ad_layout();

/// The whole seconds shown for a countdown of `seconds_left` (5 for 4.2 s; 0 when none runs).
int countdown_whole_seconds(double seconds_left);

}  // namespace fe
