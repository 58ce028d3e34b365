#include "app/app.h"

#include <cstdlib>
#include <iostream>
#include <memory>

#include "ads/room.h"
#include "platform/room_context.h"
#include "app/options.h"
#include "cards/room.h"
#include "launch/room.h"
#include "platform/device/desktop_device.h"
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

std::string assets_folder(const Options& o) {
    if (!o.assets.empty()) return o.assets;
    if (const char* env = std::getenv("ORVANTHE_ASSETS"); env && *env) return env;
    return ORVANTHE_ASSETS_DIR;
}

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

    const std::string assets = assets_folder(o);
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

    game::cards::install(ctx);
    game::reading::install(ctx);
    game::launch::install(ctx);
    game::ads::install(ctx);

    if (auto issues = engine.read_build_list(); !issues.empty()) return report_scene_issues(issues, err);
    rt::LoadIssues issues = o.scene.empty() ? engine.load_now(0) : engine.load_now(o.scene);
    if (!issues.empty()) return report_scene_issues(issues, err);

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
    int code = fe::run_window(engine, ctx.runner_commands, wo);
    if (engine.failed()) return report_scene_issues(engine.failure(), err);
    return code;
#else
    err << "orvanthe: this build has no window; run it with --headless\n";
    return rt::exit_code::no_window;
#endif
}

}  // namespace app
