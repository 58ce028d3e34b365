/*
 * Checks key names and gathers input between frames. The queue functions only add to pending
 * state; begin_frame makes the pending keys and scrolling current and passes taps and presses to
 * its caller. Within the frame, key_down looks at the current keys and take_key removes one.
 */
#include "runtime/core/input.h"

#include <cmath>

namespace rt {

bool is_key_name(std::string_view name) {
    // Printable ASCII except space and capitals: "a" and "7" pass, "A" does not.
    if (name.size() == 1) return name[0] > ' ' && name[0] < 0x7f && !(name[0] >= 'A' && name[0] <= 'Z');
    static constexpr std::string_view named[] = {"escape", "return", "tab",  "space",       "backspace", "delete",
                                                 "insert", "home",   "end",  "pageup",      "pagedown",  "left",
                                                 "right",  "up",     "down", "keypad_enter"};
    for (std::string_view n : named)
        if (name == n) return true;
    // "f1".."f24" and "keypad_0".."keypad_9", without leading zeros.
    auto number_after = [&](std::string_view prefix, int low, int high) {
        if (!name.starts_with(prefix)) return false;
        const std::string_view digits = name.substr(prefix.size());
        // A lone zero gets through here, so "keypad_0" is valid, while "f05" is refused; "f0"
        // fails the range check below.
        if (digits.empty() || digits.size() > 2 || (digits.size() == 2 && digits[0] == '0')) return false;
        int n = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return false;
            n = n * 10 + (c - '0');
        }
        return n >= low && n <= high;
    };
    return number_after("f", 1, 24) || number_after("keypad_", 0, 9);
}

// A set, so a key queued twice before the next frame counts once.
void Input::queue_key(std::string name) { queued_keys_.insert(std::move(name)); }

void Input::queue_tap(std::uint64_t scene_serial, SceneObject* object) {
    queued_taps_.push_back({scene_serial, object});
}

void Input::queue_press(std::uint64_t scene_serial, SceneObject* object) {
    queued_presses_.push_back({scene_serial, object});
}

void Input::queue_scroll(float canvas_units) {
    // Amounts add up with their signs, so 30 and then -10 scroll by 20.
    if (std::isfinite(canvas_units)) queued_scroll_ += canvas_units;
}

bool Input::key_down(std::string_view name) const { return keys_down_.find(name) != keys_down_.end(); }

bool Input::take_key(std::string_view name) {
    auto it = keys_down_.find(name);
    if (it == keys_down_.end()) return false;
    // Erasing the key makes a second take in the same frame return false.
    keys_down_.erase(it);
    return true;
}

void Input::begin_frame(std::vector<Target>& taps, std::vector<Target>& presses) {
    // Replaces the old set, so keys nobody took last frame do not linger.
    keys_down_ = std::move(queued_keys_);
    // A moved-from container has unspecified contents; clearing makes sure the next frame's queue
    // starts empty.
    queued_keys_.clear();
    taps = std::move(queued_taps_);
    queued_taps_.clear();
    presses = std::move(queued_presses_);
    queued_presses_.clear();
    scroll_ = queued_scroll_;
    queued_scroll_ = 0.0f;
}

}  // namespace rt
