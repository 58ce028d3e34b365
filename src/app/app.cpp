#include "app/app.h"

#include <cstdlib>
#include <iostream>
#include <memory>

#include "ads/room.h"
#include "app/assets_location.h"
#include "app/options.h"
#include "cards/room.h"
#include "journal/room.h"
#include "launch/room.h"
#ifdef __EMSCRIPTEN__
#include "platform/device/web_device.h"
#include "platform/journal/web_journal_store.h"
#else
#include "platform/device/desktop_device.h"
#include "platform/journal/sqlite_journal_store.h"
#endif
#include "platform/journal/journal_store.h"
#include "platform/room_context.h"
#include "reading/room.h"
#include "runtime/core/log.h"
#include "runtime/engine/engine.h"
#include "runtime/runner/exit_codes.h"
#include "runtime/runner/script_runner.h"
#include "runtime/runner/script_source.h"

#ifdef ORVANTHE_HAS_FRONTEND
#include "frontend/window_app.h"
#endif

namespace app {
namespace {

// The device of this build: the browser's in the web build, the desktop's elsewhere. Both have
// the same shape, and the window layer of each build looks for its own.
#ifdef __EMSCRIPTEN__
using AppDevice = platform::WebDevice;
platform::SystemLocale app_locale(const std::string& lang) { return platform::resolve_browser_locale(lang); }
#else
using AppDevice = platform::DesktopDevice;
platform::SystemLocale app_locale(const std::string& lang) { return platform::resolve_system_locale(lang); }
#endif

// The journal of this build: a SQLite file on the desktop (an unusable file is reported by the
// store, and the readings go on without it); in the browser, memory that lasts as long as the
// page.
std::shared_ptr<platform::JournalStore> app_journal(const Options& o) {
#ifdef __EMSCRIPTEN__
    (void)o;
    return std::make_shared<platform::WebJournalStore>();
#else
    return std::make_shared<platform::SqliteJournalStore>(o.journal.empty() ? platform::default_journal_path()
                                                                            : o.journal);
#endif
}

int report_scene_issues(const rt::LoadIssues& issues, std::ostream& err) {
    err << "orvanthe: the scene cannot start:\n";
    for (const auto& i : issues) err << "  " << rt::format_issue(i) << '\n';
    return rt::exit_code::scene;
}

#if defined(ORVANTHE_HAS_FRONTEND) && !defined(__EMSCRIPTEN__)
// The shell matches a window to its desktop entry, and so to the entry's icon, by the X11 class
// or the Wayland app id. SDL 2.26 takes both from these environment variables when its video
// subsystem starts, so they are set here, before any thread of ours exists; a value the user
// has set already is kept.
void name_window_class() {
    ::setenv("SDL_VIDEO_X11_WMCLASS", ORVANTHE_APP_ID, /*overwrite=*/0);
    ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", ORVANTHE_APP_ID, /*overwrite=*/0);
}
#endif

// `script` is null for a run without one.
int run_headless(platform::RoomContext& ctx, const Options& o, std::istream* script, std::ostream& out,
                 std::ostream& err) {
    rt::Engine& engine = ctx.engine;
    const double step = 1.0 / o.fps;
    auto run_frame = [&] { engine.frame(step); };

    if (!script) {
        for (std::int64_t n = 0; !engine.quit_requested() && !engine.failed(); ++n) {
            if (o.frames > 0 && n >= o.frames) break;
            run_frame();
        }
        return engine.failed() ? report_scene_issues(engine.failure(), err) : rt::exit_code::done;
    }

    rt::ScriptRunner runner(engine, run_frame, out);
    runner.add_commands(ctx.runner_commands);
    int code = rt::exit_code::for_script(runner.run(*script), runner.line_number(), err);
    if (code == rt::exit_code::scene) return report_scene_issues(engine.failure(), err);
    return code;
}

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ParseResult parsed = parse_options(args);
    if (!parsed.error.empty()) {
        err << "orvanthe: " << parsed.error << "\n(see orvanthe --help)\n";
        return rt::exit_code::usage;
    }
    const Options& o = parsed.options;
    if (o.help) {
        out << usage_text();
        return 0;
    }
    if (o.version) {
        out << "orvanthe " << ORVANTHE_VERSION << '\n';
        return 0;
    }
    std::optional<std::time_t> fixed_now;
    if (!o.now.empty()) {
        fixed_now = platform::parse_local_time(o.now);
        if (!fixed_now) {
            err << "orvanthe: --now needs a local date and time like 2026-12-23T10:00:00, not \"" << o.now << "\"\n";
            return rt::exit_code::usage;
        }
    }

    const AssetsSearch search = find_assets(assets_inputs(o.assets));
    if (!search.found) {
        err << describe_missing_assets(search);
        return rt::exit_code::no_assets;
    }
    const std::string assets = search.found->string();
#if defined(ORVANTHE_HAS_FRONTEND) && !defined(__EMSCRIPTEN__)
    if (!o.headless) name_window_class();
#endif
    // Held on the heap: in the browser the frames run after this function has been left (see
    // below), so the engine and the rooms' context must not live in its stack frame.
    auto engine_owner = std::make_unique<rt::Engine>(
        rt::EngineConfig{assets, o.prefs.empty() ? rt::Preferences::default_path() : o.prefs,
                         o.seed ? *o.seed : rt::Random::entropy_seed()});
    rt::Engine& engine = *engine_owner;
    if (o.headless) engine.clock().use_fixed_step(1.0 / o.fps);

    auto ctx_owner = std::make_unique<platform::RoomContext>(
        platform::RoomContext{engine, platform::Settings::from_environment(assets), o.headless, {}, {}});
    platform::RoomContext& ctx = *ctx_owner;
    if (o.ads) ctx.settings.ads = *o.ads;
    engine.services().provide<platform::Settings>(&ctx.settings);

    auto device = std::make_shared<AppDevice>(engine, app_locale(o.lang), fixed_now, /*launch_browser=*/!o.headless);
    engine.services().provide<platform::DeviceServices>(device.get());
    engine.services().provide<AppDevice>(device.get());
    ctx.keep_alive.push_back(device);

    auto journal = app_journal(o);
    engine.services().provide<platform::JournalStore>(journal.get());
    ctx.keep_alive.push_back(journal);

    game::cards::install(ctx);
    game::reading::install(ctx);
    game::launch::install(ctx);
    game::ads::install(ctx);
    game::journal::install(ctx);

    if (auto issues = engine.read_build_list(); !issues.empty()) return report_scene_issues(issues, err);
    auto load_first_scene = [&engine, &o] { return o.scene.empty() ? engine.load_now(0) : engine.load_now(o.scene); };
#if defined(ORVANTHE_HAS_FRONTEND) && !defined(__EMSCRIPTEN__)
    // A desktop window loads the first scene while it opens; the page loads it before.
    const bool load_in_window = !o.headless;
#else
    const bool load_in_window = false;
#endif
    if (!load_in_window) {
        rt::LoadIssues issues = load_first_scene();
        if (!issues.empty()) return report_scene_issues(issues, err);
    }

    rt::ScriptSource source;
    std::istream* script = nullptr;
    if (!o.script.empty()) {
        if (std::string error; !source.open(o.script, error)) {
            err << "orvanthe: " << error << '\n';
            return rt::exit_code::usage;
        }
        script = &source.stream();
    }
    if (o.headless) return run_headless(ctx, o, script, out, err);

#ifdef ORVANTHE_HAS_FRONTEND
    fe::WindowOptions wo;
    wo.max_frames = o.frames;
    wo.width = o.width;
    wo.height = o.height;
    wo.fullscreen = o.fullscreen;
    wo.script = script;
    rt::LoadIssues load_issues;
    if (load_in_window) {
        wo.load_scene = load_first_scene;
        wo.load_issues = &load_issues;
    }
#ifdef __EMSCRIPTEN__
    // The page's main loop leaves `main` at once and calls the frames from the browser for as
    // long as the page is open: the engine and the context stay alive for it.
    engine_owner.release();
    ctx_owner.release();
#endif
    int code = fe::run_window(engine, ctx.runner_commands, wo);
    if (!load_issues.empty()) return report_scene_issues(load_issues, err);
    if (engine.failed()) return report_scene_issues(engine.failure(), err);
    return code;
#else
    err << "orvanthe: this build has no window; run it with --headless\n";
    return rt::exit_code::no_window;
#endif
}

}  // namespace app
