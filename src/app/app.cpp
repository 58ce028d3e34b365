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
#include "platform/device/desktop_device.h"
#include "platform/journal/sqlite_journal_store.h"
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

int report_scene_issues(const rt::LoadIssues& issues, std::ostream& err) {
    err << "orvanthe: the scene cannot start:\n";
    for (const auto& i : issues) err << "  " << rt::format_issue(i) << '\n';
    return rt::exit_code::scene;
}

#ifdef ORVANTHE_HAS_FRONTEND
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
int run_headless(platform::RoomContext& ctx, const Options& o, std::istream* script, std::ostream& out, std::ostream& err) {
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
#ifdef ORVANTHE_HAS_FRONTEND
    if (!o.headless) name_window_class();
#endif
    rt::Engine engine(rt::EngineConfig{assets, o.prefs.empty() ? rt::Preferences::default_path() : o.prefs,
                                       o.seed ? *o.seed : rt::Random::entropy_seed()});
    if (o.headless) engine.clock().use_fixed_step(1.0 / o.fps);

    platform::RoomContext ctx{engine, platform::Settings::from_environment(assets), o.headless, {}, {}};
    if (o.ads) ctx.settings.ads = *o.ads;
    engine.services().provide<platform::Settings>(&ctx.settings);

    auto device = std::make_shared<platform::DesktopDevice>(engine, platform::resolve_system_locale(o.lang), fixed_now,
                                                            /*launch_browser=*/!o.headless);
    engine.services().provide<platform::DeviceServices>(device.get());
    engine.services().provide<platform::DesktopDevice>(device.get());
    ctx.keep_alive.push_back(device);

    // An unusable journal file is reported by the store; the readings go on without it.
    auto journal = std::make_shared<platform::SqliteJournalStore>(o.journal.empty() ? platform::default_journal_path()
                                                                                    : o.journal);
    engine.services().provide<platform::JournalStore>(journal.get());
    ctx.keep_alive.push_back(journal);

    game::cards::install(ctx);
    game::reading::install(ctx);
    game::launch::install(ctx);
    game::ads::install(ctx);
    game::journal::install(ctx);

    if (auto issues = engine.read_build_list(); !issues.empty()) return report_scene_issues(issues, err);
    auto load_first_scene = [&engine, &o] { return o.scene.empty() ? engine.load_now(0) : engine.load_now(o.scene); };
#ifdef ORVANTHE_HAS_FRONTEND
    // A windowed run loads the first scene while its window opens.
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
    wo.load_scene = load_first_scene;
    wo.load_issues = &load_issues;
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
