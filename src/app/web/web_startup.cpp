// The browser build's start-up: the browser's device services, the journal the page keeps in
// IndexedDB, the scenes held back until the assets they read have arrived, and the page's main
// loop, which outlives `main`.

#include <filesystem>
#include <string>

#include "app/options.h"
#include "app/startup.h"
#include "app/window_options.h"
#include "frontend/window_app.h"
#include "platform/device/web_device.h"
#include "platform/journal/web_journal_store.h"

#include <emscripten/emscripten.h>

namespace app {
namespace {

// Whether every asset is in the file system: the page's second package has been mounted
// (web/page/pre.js). A run without the page (under node, with the host's files) has them all.
EM_JS(int, js_assets_complete, (), {
    var assets = Module.orvantheAssets;
    return !assets || assets.complete ? 1 : 0;
});

}  // namespace

void prepare_process(const Options& /*options*/) {}

void provide_device(platform::RoomContext& ctx, const Options& o, std::optional<std::time_t> fixed_now) {
    auto device = std::make_shared<platform::WebDevice>(ctx.engine, platform::resolve_browser_locale(o.lang), fixed_now,
                                                        /*launch_browser=*/!o.headless);
    ctx.engine.services().provide<platform::DeviceServices>(device.get());
    ctx.engine.services().provide<platform::WebDevice>(device.get());
    ctx.keep_alive.push_back(device);
}

std::shared_ptr<platform::JournalStore> open_journal(const Options& /*options*/) {
    return std::make_shared<platform::WebJournalStore>();
}

// The page loads its first scene before its main loop starts.
bool window_loads_first_scene(const Options& /*options*/) { return false; }

int run_window(WindowStart& start, std::ostream& /*err*/) {
    const fe::WindowOptions wo = window_options(start);
    // The page's main loop leaves `main` at once and calls the frames from the browser for as
    // long as the page is open: the engine and the context stay alive for it.
    rt::Engine& engine = *start.engine.release();
    platform::RoomContext& ctx = *start.context.release();
    // The page mounts its first assets before `main` and the rest while the first scenes play.
    // The first package holds the files of its scenes, so a scene whose file is here may start;
    // any other (the table) waits until the rest is mounted, the scene before it going on.
    engine.hold_loads_until([&engine](const std::string& scene) {
        if (js_assets_complete()) return true;
        std::error_code ec;
        return std::filesystem::is_regular_file(
            std::filesystem::path(engine.assets_dir()) / "scenes" / (scene + ".json"), ec);
    });
    return fe::run_window(engine, ctx.runner_commands, wo);
}

}  // namespace app
