#pragma once
// The desktop program's entry: opens the window, runs the engine's frames in it (drawing the
// scene, playing sound, turning clicks and keys into taps and presses) until the app quits.
//
// With a script, the window runs it through the runner with fixed 1/60 s frames and no vsync,
// with the window's own commands (window_commands.h) and the rooms' commands.

#include <cstdint>
#include <iosfwd>
#include <string>

#include "runtime/runner/script_runner.h"

namespace rt {
class Engine;
}

namespace fe {

struct WindowOptions {
    int width = 1280;
    int height = 720;
    std::int64_t max_frames = 0;     // quit after this many frames; 0 runs until the app quits
    std::istream* script = nullptr;  // drive the window from a runner script when set
};

/// Runs `engine` in a window; `room_commands` are the rooms' runner commands, added after the
/// window's own when a script runs. Returns an exit code of runtime/runner/exit_codes.h:
/// `no_window` (after printing why, and a hint to use --headless) when no window can be opened.
int run_window(rt::Engine& engine, const rt::ScriptRunner::CommandList& room_commands, const WindowOptions& options);

}  // namespace fe
