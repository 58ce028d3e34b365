// The browser build's start-up: the browser's device services, the journal the page keeps in
// IndexedDB, and the page's main loop, which outlives `main`.

#include "app/options.h"
#include "app/startup.h"
#include "app/window_options.h"
#include "frontend/window_app.h"
#include "platform/device/web_device.h"
#include "platform/journal/web_journal_store.h"

namespace app {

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
    return fe::run_window(engine, ctx.runner_commands, wo);
}

}  // namespace app
