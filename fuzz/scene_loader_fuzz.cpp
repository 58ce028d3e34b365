// Feeds arbitrary bytes to the scene loader as a scene file, with every component type of the
// game registered and the real assets folder, so the validator's checks run as they do at start.
// A loaded scene is dumped object by object, as the runner's `dump` would print it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "ads/ad_controller.h"
#include "cards/room.h"
#include "journal/room.h"
#include "launch/room.h"
#include "platform/room_context.h"
#include "reading/room.h"
#include "runtime/core/json_text.h"
#include "runtime/core/log.h"
#include "runtime/engine/engine.h"
#include "runtime/loader/scene_loader.h"
#include "runtime/runner/script_runner.h"

namespace {

struct Game {
    rt::LogCapture quiet;  // issues and component logs stay off the fuzzer's output
    rt::Engine engine{rt::EngineConfig{ORVANTHE_ASSETS_DIR, "", 1}};
    platform::RoomContext context{engine, platform::Settings::defaults(ORVANTHE_ASSETS_DIR), true, {}, {}};
    rt::SceneLoader loader{engine.registry(), ORVANTHE_ASSETS_DIR};

    Game() {
        game::cards::install(context);
        game::reading::install(context);
        game::launch::install(context);
        game::journal::install(context);
        // The ad room would start the offline network's worker; its component type is enough.
        engine.registry().add<game::AdController>("AdController");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Game* game = new Game();  // one engine for the whole run, as in the app
    std::string text(reinterpret_cast<const char*>(data), size);
    rt::LoadResult r = game->loader.load_text(game->engine, game->engine.clock(), text, "fuzz.json", "fuzz", -1, 1);
    if (r.scene) {
        for (rt::SceneObject* o : r.scene->all_objects()) (void)rt::json_text(rt::ScriptRunner::dump(*o));
    }
    for (const auto& issue : r.issues) (void)rt::format_issue(issue);
    game->quiet.clear();  // recorded lines would look like a leak to the fuzzer
    return 0;
}
