#pragma once
// The desktop program's entry: opens the window, runs the engine's frames in it (drawing the
// scene, playing sound, turning clicks and keys into taps and presses) until the app quits.

#include <cstdint>
#include <iosfwd>
#include <string>

namespace app {
struct AppContext;
}

namespace fe {

struct WindowOptions {
    int width = 1280;
    int height = 720;
    std::int64_t max_frames = 0;     // quit after this many frames; 0 runs until the app quits
    std::istream* script = nullptr;  // drive the window from a runner script when set
};

/// Exit codes as the headless runner's: 0 at the end of the script or when the app quits.
/// Returns 5 (after printing why, and a hint to use --headless) when no window can be opened.
int run_window(app::AppContext& context, const WindowOptions& options);

}  // namespace fe
