#pragma once
// What a room is handed when it installs itself: the engine, the settings and the run's mode. A
// room registers its components, provides the services it brings
// (`engine.services().provide`), keeps them alive in `keep_alive`, and may add commands to the
// script runner. The app makes one, hands it to every room, and then runs the engine.

#include <memory>
#include <string>
#include <vector>

#include "platform/settings.h"
#include "runtime/engine/engine.h"
#include "runtime/runner/script_runner.h"

namespace platform {

struct RoomContext {
    rt::Engine& engine;
    Settings settings;
    bool headless = true;
    /// Objects the rooms made that must live as long as the engine (services, networks...).
    std::vector<std::shared_ptr<void>> keep_alive;
    /// Commands the rooms add to the script runner, applied when a script runs.
    rt::ScriptRunner::CommandList runner_commands;
};

}  // namespace platform
