/*
 * Turns a command line into one run of the engine and its exit code. Options, the script and the
 * assets folder are checked first, so a mistake there returns before an engine exists. Then the
 * engine and the context are built, services are provided, the rooms install themselves, and the
 * first scene is loaded here or left to the window. Services are registered as raw pointers, so
 * the context and its `keep_alive` list must outlive every frame that uses them.
 */
#include "app/app.h"

#include <cstdlib>
#include <iostream>
#include <memory>

#include "ads/room.h"
#include "app/assets_location.h"
#include "app/options.h"
#include "app/startup.h"
#include "cards/room.h"
#include "journal/room.h"
#include "launch/room.h"
#include "platform/device/app_folders.h"
#include "platform/device/device_services.h"
#include "platform/journal/journal_store.h"
#include "platform/room_context.h"
#include "reading/room.h"
#include "runtime/core/log.h"
#include "runtime/engine/engine.h"
#include "runtime/runner/exit_codes.h"
#include "runtime/runner/script_runner.h"
#include "runtime/runner/script_source.h"

namespace app {
namespace {

// Both prints the issues and yields the scene exit code, so callers can return its result
// directly.
int report_scene_issues(const rt::LoadIssues& issues, std::ostream& err) {
    err << "orvanthe: the scene cannot start:\n";
    for (const auto& i : issues) err << "  " << rt::format_issue(i) << '\n';
    return rt::exit_code::scene;
}

// `script` is null for a run without one.
int run_headless(platform::RoomContext& ctx, const Options& o, std::istream* script, std::ostream& out,
                 std::ostream& err) {
    rt::Engine& engine = ctx.engine;
    // At 50 frames per second the step is 0.02 s, the same value `run` gives the clock as its
    // fixed step.
    const double step = 1.0 / o.fps;
    auto run_frame = [&] { engine.frame(step); };

    if (!script) {
        // Quit and failure are tested before each frame, so a quit requested during loading runs
        // none. With `frames` = 3 the frames n = 0, 1 and 2 run and n = 3 stops; zero or less sets
        // no limit.
        for (std::int64_t n = 0; !engine.quit_requested() && !engine.failed(); ++n) {
            if (o.frames > 0 && n >= o.frames) break;
            run_frame();
        }
        return engine.failed() ? report_scene_issues(engine.failure(), err) : rt::exit_code::done;
    }

    rt::ScriptRunner runner(engine, run_frame, out);
    // The rooms filled this list while installing, which is how a script gets commands such as
    // `ads` and `key`.
    runner.add_commands(ctx.runner_commands);
    int code = rt::exit_code::run_script(runner, *script, err);
    // Only the scene code needs the engine's issue list printed; other codes pass through
    // unchanged.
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
    // Stays empty without --now, and is handed on to `provide_device` in that state.
    std::optional<std::time_t> fixed_now;
    if (!o.now.empty()) {
        fixed_now = platform::parse_local_time(o.now);
        if (!fixed_now) {
            err << "orvanthe: --now needs a local date and time like 2026-12-23T10:00:00, not \"" << o.now << "\"\n";
            return rt::exit_code::usage;
        }
    }

    // The script is opened before any other file: with standard input closed, the first file
    // opened would take its place and be read as the script.
    rt::ScriptSource source;
    // Null tells `run_headless` to run plain frames; otherwise it points into `source`, which must
    // stay alive while the script is read.
    std::istream* script = nullptr;
    if (!o.script.empty()) {
        if (std::string error; !source.open(o.script, error)) {
            err << "orvanthe: " << error << '\n';
            return rt::exit_code::usage;
        }
        script = &source.stream();
    }

    const AssetsSearch search = find_assets(assets_inputs(o.assets));
    if (!search.found) {
        err << describe_missing_assets(search);
        return rt::exit_code::no_assets;
    }
    const std::string assets = search.found->string();
    prepare_process(o);
    std::string prefs_path = o.prefs;
    if (prefs_path.empty()) {
        // A missing config folder becomes an empty path, which leads to a warning and not to a
        // failed start.
        prefs_path = platform::app_file(platform::AppFolder::config, "prefs.json").value_or("");
        if (prefs_path.empty())
            rt::log_warning(
                "[prefs] no config folder (XDG_CONFIG_HOME and HOME are unset or relative, and the user "
                "has no home folder); preferences last for this run only");
    }
    // Held on the heap: in the browser the frames run after this function has been left (see
    // below), so the engine and the rooms' context must not live in its stack frame.
    auto engine_owner = std::make_unique<rt::Engine>(
        rt::EngineConfig{assets, prefs_path, o.seed ? *o.seed : rt::Random::entropy_seed()});
    rt::Engine& engine = *engine_owner;
    if (o.headless) engine.clock().use_fixed_step(1.0 / o.fps);

    auto ctx_owner = std::make_unique<platform::RoomContext>(
        platform::RoomContext{engine, platform::Settings::from_environment(assets), o.headless, {}, {}});
    platform::RoomContext& ctx = *ctx_owner;
    // Must come before the ads room installs, because that room parses the value at once; --ads
    // replaces what the environment gave.
    if (o.ads) ctx.settings.ads = *o.ads;
    engine.services().provide<platform::Settings>(&ctx.settings);

    provide_device(ctx, o, fixed_now);
    auto journal = open_journal(o);
    engine.services().provide<platform::JournalStore>(journal.get());
    ctx.keep_alive.push_back(journal);

    // Rooms register component types and services here, so this has to precede the loading of any
    // scene.
    game::cards::install(ctx);
    game::reading::install(ctx);
    game::launch::install(ctx);
    game::ads::install(ctx);
    game::journal::install(ctx);

    if (auto issues = engine.read_build_list(); !issues.empty()) return report_scene_issues(issues, err);
    auto load_first_scene = [&engine, &o] { return o.scene.empty() ? engine.load_now(0) : engine.load_now(o.scene); };
    const bool load_in_window = window_loads_first_scene(o);
    // False for headless runs, whose first scene is therefore loaded here and whose issues are
    // reported before any frame.
    if (!load_in_window) {
        rt::LoadIssues issues = load_first_scene();
        if (!issues.empty()) return report_scene_issues(issues, err);
    }

    if (o.headless) return run_headless(ctx, o, script, out, err);

    WindowStart start{engine_owner, ctx_owner, o, script, {}, {}};
    // Left unset when the scene is already loaded, so the window does not load it twice.
    if (load_in_window) start.load_first_scene = load_first_scene;
    int code = run_window(start, err);
    // Load issues, then an engine failure, take precedence over the window's own exit code.
    if (!start.load_issues.empty()) return report_scene_issues(start.load_issues, err);
    if (engine.failed()) return report_scene_issues(engine.failure(), err);
    return code;
}

}  // namespace app
