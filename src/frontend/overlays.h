#pragma once
// What the front-end itself shows over the scene's interface, the same in the desktop window and
// the page: the key help (F1 or "?" shows and hides it; while it shows, Escape closes it), a
// short note that fades out (the screenshot's), and the keys of the tappable boxes (the piles'
// numbers) at the boxes, once the user has shown they use the keyboard. `OverlayState` keeps
// what lasts from frame to frame; `UiOverlays` is one frame of it, which the interface renderer
// draws over the scene's own interface.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "frontend/view_camera.h"

namespace rt {
class Scene;
}

namespace fe {

class InterfaceStrings;

/// One frame of what the front-end shows over the scene's interface.
struct UiOverlays {
    /// Names controls (a button's `name_key`) as tooltips and words the help; null: neither.
    const InterfaceStrings* strings = nullptr;
    /// Key labels at points of the view (drawable pixels), such as the piles' numbers.
    struct KeyHint {
        glm::vec2 pixel;
        std::string key;
    };
    std::vector<KeyHint> key_hints;
    /// A short note near the bottom of the screen ("Screenshot saved"), at this opacity.
    std::string note;
    float note_opacity = 0.0f;
    /// The key help, drawn over the middle of the screen while set.
    bool help = false;
};

class OverlayState {
public:
    /// The note shows this long (scene seconds), fading out over its last `note_fade_seconds`.
    static constexpr double note_seconds = 2.5;
    static constexpr double note_fade_seconds = 0.5;

    /// A key, named as the runtime names keys, before it reaches the game; true when the overlays
    /// took it (it showed or hid the help) and it goes no further.
    bool key_down(std::string_view name, bool shift);
    bool help_shown() const { return help_shown_; }

    /// Shows `text` as the note from `now` (scene seconds) on.
    void show_note(std::string text, double now);

    /// The overlays of the frame at `now`: the help and the note as they stand, and, when
    /// `keyboard_used`, the first key of every highlighted box of `scene` that takes taps now,
    /// where `view` shows it (none without a view).
    UiOverlays frame(const InterfaceStrings& strings, const rt::Scene* scene, const std::optional<ViewCamera>& view,
                     bool keyboard_used, double now) const;

private:
    bool help_shown_ = false;
    std::string note_;
    double note_since_ = -1.0;  // scene seconds, or < 0 for no note
};

}  // namespace fe
