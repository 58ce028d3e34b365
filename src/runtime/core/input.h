#pragma once
// Input of one frame: keys that went down, taps on objects, presses of buttons, scrolling.
//
// Events are queued between frames (by the window's event pump or by the headless runner) and
// take effect in the next frame's input phase: keys are "down this frame" for exactly that frame,
// taps reach the tapped object's components (`Component::on_tap`), presses run the button's
// binding. A queued tap or press whose scene has been replaced meanwhile is dropped. Scrolling
// (a mouse wheel, a drag) adds up between frames and reads as one amount in the next frame.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace rt {

class SceneObject;

/// True for a name a real key can have: one printable character (a letter in lower case, a
/// digit, a sign), "escape", "return", "tab", "space", "backspace", "delete", "insert", "home",
/// "end", "pageup", "pagedown", "left", "right", "up", "down", "f1" to "f24", "keypad_0" to
/// "keypad_9" or "keypad_enter", after any of the modifiers "ctrl+", "shift+" and "alt+" (each
/// at most once: "ctrl+a", "ctrl+shift+z"). The runner refuses other names, so a slip in a script does not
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

    /// Text typed (committed by the keyboard or an input method, or pasted), UTF-8, in order.
    void queue_text(std::string_view utf8) { queued_text_ += utf8; }
    /// The text an input method is composing (a dead key's accent, a candidate), "" when none;
    /// it replaces what was there and lasts until the next call.
    void set_composition(std::string utf8) { composition_ = std::move(utf8); }
    /// The text typed in the current frame.
    const std::string& text() const { return text_; }
    const std::string& composition() const { return composition_; }
    /// Set by a text box while it has the keyboard: the window then turns its text input on
    /// (with the input method), and keys reach the text box instead of the controls.
    void want_text(bool wanted) { text_wanted_ = wanted; }
    bool text_wanted() const { return text_wanted_; }

    /// What the text box with the keyboard holds and where it shows (a reference rect and its
    /// anchor), so a platform can lay its own text box over it (the page's textarea, which
    /// phone keyboards and autocorrect type into).
    struct TextBox {
        std::string text;
        glm::vec4 rect{0.0f};
        glm::vec2 anchor{0.5f, 0.5f};
        std::size_t max_chars = 0;
    };
    void set_text_box(TextBox box) { text_box_ = std::move(box); }
    const TextBox& text_box() const { return text_box_; }
    /// The platform's own text box now holds `whole` (the user typed into it); it replaces the
    /// text in the next frame.
    void replace_text(std::string whole) { queued_replacement_ = std::move(whole); }
    const std::optional<std::string>& replacement() const { return replacement_; }

    /// True if the key went down in the current frame and no component took it.
    bool key_down(std::string_view name) const;
    /// Takes a key that went down in this frame: true if it did, and from then on `key_down`
    /// says false for it, so components later in scene order do not act on it too (an open
    /// overlay takes escape that would otherwise quit).
    bool take_key(std::string_view name);
    /// The scrolling of the current frame, in canvas units.
    float scroll() const { return scroll_; }
    const std::set<std::string, std::less<>>& keys_down() const { return keys_down_; }

    struct Target {
        std::uint64_t scene_serial;
        SceneObject* object;
    };

    /// Moves what was queued into the current frame and hands over the taps and presses.
    void begin_frame(std::vector<Target>& taps, std::vector<Target>& presses);
    /// For the later steps of a long frame: no key is down and nothing scrolls, so a key acts
    /// once however many steps the frame has. `release_frame` brings back the keys the steps
    /// left untaken, for whatever reads them after the frame's steps (the window's drawing).
    void hold_frame();
    void release_frame();

private:
    std::set<std::string, std::less<>> queued_keys_;
    std::set<std::string, std::less<>> keys_down_;
    std::vector<Target> queued_taps_;
    std::vector<Target> queued_presses_;
    float queued_scroll_ = 0.0f;
    float scroll_ = 0.0f;
    std::string queued_text_;
    std::string text_;
    std::string composition_;
    bool text_wanted_ = false;
    TextBox text_box_;
    std::optional<std::string> queued_replacement_;
    std::optional<std::string> replacement_;
    std::set<std::string, std::less<>> held_keys_;
    bool holding_ = false;
};

}  // namespace rt
