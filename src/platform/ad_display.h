#pragma once
// What the front-end needs to draw the ads the ad network shows: the banner and the full-screen
// ad in progress, and the close control's action. The ad network provides it as a service
// (`engine.services().find<platform::AdDisplay>()`); headless runs have no one drawing it.

#include <string>
#include <string_view>

namespace platform {

class AdDisplay {
public:
    virtual ~AdDisplay() = default;

    struct View {
        bool banner_visible = false;
        std::string banner_image;  // path under the assets folder
        std::string banner_line;
        bool full_screen = false;  // a full-screen ad is showing
        std::string full_screen_image;
        std::string full_screen_line;
        double seconds_left = 0;     // countdown of a rewarded format (0 when none)
        std::string countdown_note;  // while it runs: closing now gives no reward (user's language)
        bool can_close = false;      // the close control may be used now
    };

    /// The state to draw this frame (main thread).
    virtual View view() const = 0;
    /// The user pressed the full-screen ad's close control (main thread).
    virtual void close_full_screen() = 0;
};

/// A key going down while `ads` (if any) shows a full-screen ad: the back keys (escape, return,
/// keypad_enter, space) belong to the ad, closing it once it may be closed, and reach nothing
/// else. True when the ad took the key. A real key and a runner's `key` go through this alike.
inline bool full_screen_ad_takes_key(AdDisplay* ads, std::string_view name) {
    if (!ads || !(name == "escape" || name == "return" || name == "keypad_enter" || name == "space")) return false;
    const AdDisplay::View view = ads->view();
    if (!view.full_screen) return false;
    if (view.can_close) ads->close_full_screen();
    return true;
}

}  // namespace platform
