#pragma once
// Input of one frame: keys that went down, taps on objects, presses of buttons.
//
// Events are queued between frames (by the window's event pump or by the headless runner) and
// take effect in the next frame's input phase: keys are "down this frame" for exactly that frame,
// taps reach the tapped object's components (`Component::on_tap`), presses run the button's
// binding. A queued tap or press whose scene has been replaced meanwhile is dropped.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class SceneObject;

class Input {
public:
    /// Key names are lower case: "escape", "a", "tab", "return", "space", "1", ...
    void queue_key(std::string name);
    void queue_tap(std::uint64_t scene_serial, SceneObject* object);
    void queue_press(std::uint64_t scene_serial, SceneObject* object);

    /// True if the key went down in the current frame.
    bool key_down(std::string_view name) const;
    const std::set<std::string, std::less<>>& keys_down() const { return keys_down_; }

    struct Target {
        std::uint64_t scene_serial;
        SceneObject* object;
    };

    /// Moves what was queued into the current frame and hands over the taps and presses.
    void begin_frame(std::vector<Target>& taps, std::vector<Target>& presses);

private:
    std::set<std::string, std::less<>> queued_keys_;
    std::set<std::string, std::less<>> keys_down_;
    std::vector<Target> queued_taps_;
    std::vector<Target> queued_presses_;
};

}  // namespace rt
