#include "app/app.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>

#include "ads/room.h"
#include "app/app_context.h"
#include "app/options.h"
#include "cards/room.h"
#include "launch/room.h"
#ifdef __EMSCRIPTEN__
#include "platform/device/web_device.h"
#else
#include "platform/device/desktop_device.h"
#endif
#include "reading/room.h"
#include "runtime/core/log.h"
#include "runtime/engine/engine.h"
#include "runtime/runner/script_runner.h"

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

constexpr int exit_usage = 2;
constexpr int exit_script = 3;
constexpr int exit_scene = 4;

int report_scene_issues(const rt::LoadIssues& issues, std::ostream& err) {
    err << "orvanthe: the scene cannot start:\n";
    for (const auto& i : issues) err << "  " << rt::format_issue(i) << '\n';
    return exit_scene;
}

std::string assets_folder(const Options& o) {
    if (!o.assets.empty()) return o.assets;
    if (const char* env = std::getenv("ORVANTHE_ASSETS"); env && *env) return env;
    return ORVANTHE_ASSETS_DIR;
}

int run_headless(AppContext& ctx, const Options& o, std::ostream& out, std::ostream& err) {
    rt::Engine& engine = ctx.engine;
    const double step = 1.0 / o.fps;
    auto run_frame = [&] { engine.frame(step); };

    if (o.script.empty()) {
        for (std::int64_t n = 0; !engine.quit_requested() && !engine.failed(); ++n) {
            if (o.frames > 0 && n >= o.frames) break;
            run_frame();
        }
        return engine.failed() ? report_scene_issues(engine.failure(), err) : 0;
    }

    rt::ScriptRunner runner(engine, run_frame, out);
    for (auto& [name, command] : ctx.runner_commands) runner.add_command(name, command);
    std::ifstream file;
    std::istream* script = &std::cin;
    if (o.script != "-") {
        file.open(o.script);
        if (!file) {
            err << "orvanthe: cannot read the script \"" << o.script << "\"\n";
            return exit_usage;
        }
        script = &file;
    }
    switch (runner.run(*script)) {
        case rt::ScriptOutcome::finished:
        case rt::ScriptOutcome::quit: return 0;
        case rt::ScriptOutcome::bad_command:
            err << "orvanthe: the script stopped at line " << runner.line_number() << '\n';
            return exit_script;
        case rt::ScriptOutcome::bad_scene: return report_scene_issues(engine.failure(), err);
    }
    return 0;
}

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ParseResult parsed = parse_options(args);
    if (!parsed.error.empty()) {
        err << "orvanthe: " << parsed.error << "\n(see orvanthe --help)\n";
        return exit_usage;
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
            return exit_usage;
        }
    }

    const std::string assets = assets_folder(o);
    // Held on the heap: in the browser the frames run after this function has been left (see
    // below), so the engine and the rooms' context must not live in its stack frame.
    auto engine_owner = std::make_unique<rt::Engine>(rt::EngineConfig{
        assets, o.prefs.empty() ? rt::Preferences::default_path() : o.prefs,
        o.seed ? *o.seed : rt::Random::entropy_seed()});
    rt::Engine& engine = *engine_owner;
    if (o.headless) engine.clock().use_fixed_step(1.0 / o.fps);

    auto ctx_owner = std::make_unique<AppContext>(
        AppContext{engine, platform::Settings::from_environment(assets), o.headless, {}, {}});
    AppContext& ctx = *ctx_owner;
    if (o.ads) ctx.settings.ads = *o.ads;
    engine.services().provide<platform::Settings>(&ctx.settings);

    auto device = std::make_shared<AppDevice>(engine, app_locale(o.lang), fixed_now, /*launch_browser=*/!o.headless);
    engine.services().provide<platform::DeviceServices>(device.get());
    engine.services().provide<AppDevice>(device.get());
    ctx.keep_alive.push_back(device);

    game::cards::install(ctx);
    game::reading::install(ctx);
    game::launch::install(ctx);
    game::ads::install(ctx);

    if (auto issues = engine.read_build_list(); !issues.empty()) return report_scene_issues(issues, err);
    rt::LoadIssues issues = o.scene.empty() ? engine.load_now(0) : engine.load_now(o.scene);
    if (!issues.empty()) return report_scene_issues(issues, err);

    if (o.headless) return run_headless(ctx, o, out, err);

#ifdef ORVANTHE_HAS_FRONTEND
    std::ifstream file;
    fe::WindowOptions wo;
    wo.max_frames = o.frames;
    if (!o.script.empty()) {
        if (o.script == "-") {
            wo.script = &std::cin;
        } else {
            file.open(o.script);
            if (!file) {
                err << "orvanthe: cannot read the script \"" << o.script << "\"\n";
                return exit_usage;
            }
            wo.script = &file;
        }
    }
#ifdef __EMSCRIPTEN__
    // The page's main loop leaves `main` at once and calls the frames from the browser for as
    // long as the page is open: the engine and the context stay alive for it.
    engine_owner.release();
    ctx_owner.release();
#endif
    int code = fe::run_window(ctx, wo);
    if (engine.failed()) return report_scene_issues(engine.failure(), err);
    return code;
#else
    err << "orvanthe: this build has no window; run it with --headless\n";
    return 5;
#endif
}

}  // namespace app
