#include "runtime/core/input.h"

namespace rt {

void Input::queue_key(std::string name) { queued_keys_.insert(std::move(name)); }

void Input::queue_tap(std::uint64_t scene_serial, SceneObject* object) {
    queued_taps_.push_back({scene_serial, object});
}

void Input::queue_press(std::uint64_t scene_serial, SceneObject* object) {
    queued_presses_.push_back({scene_serial, object});
}

void Input::queue_scroll(float canvas_units) { queued_scroll_ += canvas_units; }

bool Input::key_down(std::string_view name) const { return keys_down_.find(name) != keys_down_.end(); }

bool Input::take_key(std::string_view name) {
    auto it = keys_down_.find(name);
    if (it == keys_down_.end()) return false;
    keys_down_.erase(it);
    return true;
}

void Input::begin_frame(std::vector<Target>& taps, std::vector<Target>& presses) {
    keys_down_ = std::move(queued_keys_);
    queued_keys_.clear();
    taps = std::move(queued_taps_);
    queued_taps_.clear();
    presses = std::move(queued_presses_);
    queued_presses_.clear();
    scroll_ = queued_scroll_;
    queued_scroll_ = 0.0f;
}

void Input::hold_frame() {
    held_keys_ = std::move(keys_down_);
    keys_down_.clear();
    scroll_ = 0.0f;
    holding_ = true;
}

void Input::release_frame() {
    if (!holding_) return;
    keys_down_ = std::move(held_keys_);
    held_keys_.clear();
    holding_ = false;
}

}  // namespace rt
