#pragma once
// What the fortune-teller's face does by itself while a clip plays: she blinks now and then (a
// little more than once every four seconds, at moments that look random but follow the scene
// clock, so a run with the same script shows the same blinks), and she looks at the user or at
// the cards on the table, as the clip suggests, with a glance at the other now and then. Praying
// she lowers her lids. The renderer turns the gaze into where her irises sit.

#include <string_view>

#include <glm/glm.hpp>

namespace fe {

struct FaceState {
    enum class Gaze { user, table };
    Gaze gaze = Gaze::user;
    float blink = 0.0f;  // 0 open, 1 shut
};

/// How shut her eyes are at `seconds` of scene time from blinking alone (0 to 1).
float blink_at(double seconds);

/// The face for clip `clip` at `seconds` of scene time.
FaceState face_state(std::string_view clip, double seconds);

/// Where the irises sit, in half widths of an eye's opening (x toward her left, y up), for a
/// target in the head's own space (the head faces +z): toward the target, as far as the eye
/// can turn.
glm::vec2 iris_offset(glm::vec3 target_in_head);

}  // namespace fe
