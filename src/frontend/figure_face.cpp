#include "frontend/figure_face.h"

#include <algorithm>
#include <cmath>

namespace fe {

namespace {

// A repeatable number in [0, 1) for slot `n` and stream `salt`.
double hash01(long long n, int salt) {
    double x = std::sin(static_cast<double>(n) * 12.9898 + salt * 78.233) * 43758.5453;
    return x - std::floor(x);
}

constexpr double blink_slot_seconds = 4.2;
constexpr double blink_close_seconds = 0.07;
constexpr double blink_shut_seconds = 0.04;
constexpr double blink_open_seconds = 0.09;

// One blink that starts at `start`: quick down, a moment shut, a little slower up.
float one_blink(double t, double start) {
    double u = t - start;
    if (u < 0) return 0.0f;
    if (u < blink_close_seconds) return static_cast<float>(u / blink_close_seconds);
    u -= blink_close_seconds;
    if (u < blink_shut_seconds) return 1.0f;
    u -= blink_shut_seconds;
    if (u < blink_open_seconds) return static_cast<float>(1.0 - u / blink_open_seconds);
    return 0.0f;
}

}  // namespace

float blink_at(double seconds) {
    // Each slot of a few seconds holds one blink at a moment of its own, and now and then a
    // second one just after it; a blink may run over into the next slot.
    auto slot = static_cast<long long>(std::floor(seconds / blink_slot_seconds));
    float shut = 0.0f;
    for (long long n = slot - 1; n <= slot; ++n) {
        double start = static_cast<double>(n) * blink_slot_seconds + 0.4 + 3.2 * hash01(n, 1);
        shut = std::max(shut, one_blink(seconds, start));
        if (hash01(n, 2) < 0.25) shut = std::max(shut, one_blink(seconds, start + 0.32));
    }
    return shut;
}

FaceState face_state(std::string_view clip, double seconds) {
    FaceState face;
    face.blink = blink_at(seconds);
    // Working with the cards she watches them, glancing up at the user for a moment in every
    // few seconds; talking to the user she looks at them, glancing down at the cards now and then.
    bool at_cards = clip == "2manos" || clip == "idle_mesa" || clip == "rezando";
    double phase = std::fmod(seconds, 5.5);
    bool glance = phase > 4.3;
    if (clip == "rezando") glance = false;  // a prayer keeps its eyes down
    face.gaze = (at_cards != glance) ? FaceState::Gaze::table : FaceState::Gaze::user;
    if (clip == "rezando") face.blink = std::max(face.blink, 0.55f);  // lids lowered in prayer
    return face;
}

glm::vec2 iris_offset(glm::vec3 target) {
    float length = glm::length(target);
    if (length < 1e-6f) return glm::vec2(0.0f);
    glm::vec3 d = target / length;
    float yaw = std::atan2(d.x, std::max(d.z, 0.05f));
    float pitch = std::asin(std::clamp(d.y, -1.0f, 1.0f));
    // An eye turns about 40 degrees each way, which moves the iris about half its opening.
    constexpr float turn = 0.7f;
    return {std::clamp(yaw / turn, -1.0f, 1.0f) * 0.42f, std::clamp(pitch / turn, -1.0f, 1.0f) * 0.3f};
}

}  // namespace fe
