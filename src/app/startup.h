#pragma once
// What differs between the builds' start-ups. The shared core (app.cpp) parses the command line,
// finds the assets, makes the engine, installs every room and runs headless runs; each platform
// implements these functions once, in a folder of its own:
//   desktop/desktop_startup.cpp   ICU device services, the SQLite journal, the window class
//   desktop/desktop_window.cpp    the SDL2 window (desktop/no_window.cpp in builds without one)
//   web/web_startup.cpp           the browser's device, a journal in memory, the page's loop
// The build picks the files of its platform (src/app/CMakeLists.txt); none holds an #ifdef.

#include <ctime>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>

#include "platform/journal/journal_store.h"
#include "platform/room_context.h"
#include "runtime/data/load_issue.h"
#include "runtime/engine/engine.h"

namespace app {

struct Options;

/// Runs first, before the engine or any thread of ours exists.
void prepare_process(const Options& options);

/// Makes this build's device services (language and culture from `--lang` or the system,
/// long dates, web pages), provides them in the engine's services and keeps them alive in `ctx`.
void provide_device(platform::RoomContext& ctx, const Options& options, std::optional<std::time_t> fixed_now);

/// The journal of finished readings on this platform.
std::shared_ptr<platform::JournalStore> open_journal(const Options& options);

/// True when a windowed run loads its first scene while the window opens; otherwise the core
/// loads it before the window starts.
bool window_loads_first_scene(const Options& options);

/// A windowed run, handed over by the core once the rooms are installed.
struct WindowStart {
    /// Owned here until the window takes them; a window whose frames outlive the call (the
    /// page's) keeps them alive by releasing them.
    std::unique_ptr<rt::Engine>& engine;
    std::unique_ptr<platform::RoomContext>& context;
    const Options& options;
    std::istream* script = nullptr;  // null for a run without one
    /// Set when `window_loads_first_scene`: the window calls it while it opens.
    std::function<rt::LoadIssues()> load_first_scene;
    /// What that load reported; empty when it succeeded or did not happen.
    rt::LoadIssues load_issues;
};

/// Runs the window until it closes; returns the exit code (a scene that failed is the core's
/// to report, from `start.load_issues` and the engine).
int run_window(WindowStart& start, std::ostream& err);

}  // namespace app
