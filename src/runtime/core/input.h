#pragma once
// Input of one frame: keys that went down, taps on objects, presses of buttons, scrolling.
//
// Events are queued between frames (by the window's event pump or by the headless runner) and
// take effect in the next frame's input phase: keys are "down this frame" for exactly that frame,
// taps reach the tapped object's components (`Component::on_tap`), presses run the button's
// binding. A queued tap or press whose scene has been replaced meanwhile is dropped. Scrolling
// (a mouse wheel, a drag) adds up between frames and reads as one amount in the next frame.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class SceneObject;

/// True for a name a real key can have: one printable character (a letter in lower case, a
/// digit, a sign), "escape", "return", "tab", "space", "backspace", "delete", "insert", "home",
/// "end", "pageup", "pagedown", "left", "right", "up", "down", "f1" to "f24", "keypad_0" to
/// "keypad_9" or "keypad_enter". The runner refuses other names, so a slip in a script does not
/// pass as a key nobody reacts to.
bool is_key_name(std::string_view name);

class Input {
public:
    /// Key names are lower case: "escape", "a", "tab", "return", "space", "1", ...
    void queue_key(std::string name);
    void queue_tap(std::uint64_t scene_serial, SceneObject* object);
    void queue_press(std::uint64_t scene_serial, SceneObject* object);

    /// Scrolling in canvas units; positive moves content up (the wheel turned toward the user,
    /// a finger dragged upward).
    /// An amount that is not finite is dropped: it would stop every later amount from adding up.
    void queue_scroll(float canvas_units);

    /// True if the key went down in the current frame and no component took it.
    bool key_down(std::string_view name) const;
    /// Takes a key that went down in this frame: true if it did, and from then on `key_down`
    /// says false for it, so components later in scene order do not act on it too (an open
    /// overlay takes escape that would otherwise quit).
    bool take_key(std::string_view name);
    /// The scrolling of the current frame, in canvas units.
    float scroll() const { return scroll_; }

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
    float queued_scroll_ = 0.0f;
    float scroll_ = 0.0f;
};

}  // namespace rt
