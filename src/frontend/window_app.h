#pragma once
// The desktop program's entry: opens the window, runs the engine's frames in it (drawing the
// scene, playing sound, turning clicks and keys into taps and presses) until the app quits.
//
// With a script, the window runs it through the runner with fixed 1/60 s frames and no vsync, and
// adds commands that only a window can answer (window coordinates are SDL's: pixels unless the
// desktop scales windows):
//   screenshot FILE      draw the current state, save it as a PNG at FILE, print its size
//   click X Y            a real left click at window coordinates, through the event queue
//   keypress NAME [shift] a real key press ("tab", "return", "space", "1", "a", "escape"...)
//   locate PATH          one JSON line: where the object shows (origin, collider centre, mesh
//                        vertices, a figure's bones, an interface rect), in window coordinates
//   ad_view              what the ad network shows and where the full-screen ad's close control is
//   frame_time N         run N frames; print one frame's wall time and CPU time (main thread,
//                        whole process)
//   monotonic            the monotonic clock, for start-up measurements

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
