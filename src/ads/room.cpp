#include "ads/room.h"

#include <memory>
#include <ostream>

#include <nlohmann/json.hpp>

#include "ads/ad_controller.h"
#include "platform/ad_display.h"
#include "platform/ads/offline_ad_network.h"
#include "platform/device/device_services.h"
#include "platform/room_context.h"
#include "platform/settings.h"
#include "runtime/core/input.h"
#include "runtime/core/json_text.h"
#include "runtime/core/log.h"

namespace game::ads {

void install(platform::RoomContext& context) {
    rt::Engine& engine = context.engine;
    engine.registry().add<AdController>("AdController");

    // The offline ad network stands in for the advertising service: its fill and failures come
    // from --ads / ORVANTHE_ADS, and headless runs close its full-screen ads by themselves.
    std::vector<std::string> errors;
    platform::ads::OfflineNetworkConfig config;
    config.options = platform::ads::NetworkOptions::parse(platform::settings(engine).ads, &errors);
    for (const auto& e : errors) rt::log_error(rt::escape_for_log(e));
    config.auto_close = context.headless;
    config.language = [&engine] { return platform::device(engine).system_language(); };

    auto network = std::make_shared<platform::ads::OfflineAdNetwork>(engine, std::move(config));
    engine.services().provide<platform::ads::AdSdk>(network.get());
    engine.services().provide<platform::AdDisplay>(network.get());
    context.keep_alive.push_back(network);

    // `ads` prints the request record and the network's state as one JSON line; `ads close`
    // presses the full-screen ad's close control (for scripts driving the window).
    platform::ads::OfflineAdNetwork* net = network.get();
    context.runner_commands.emplace_back("ads", [net](const std::vector<std::string>& args, std::ostream& out) {
        if (args.empty()) {
            out << rt::json_text(net->record_json()) << '\n';
            return true;
        }
        if (args.size() == 1 && args[0] == "close") {
            if (!net->showing()) {
                rt::log_error("ads close: no full-screen ad is showing");
                return false;
            }
            if (!net->view().can_close) {
                rt::log_error("ads close: the ad's close control is not offered yet");
                return false;
            }
            net->close_full_screen();
            return true;
        }
        rt::log_error("ads: expected no argument or \"close\"");
        return false;
    });
    // `key NAME` as a real key goes down: a back key while a full-screen ad shows closes the ad
    // (once it may be closed) instead of reaching the game, where it would quit.
    context.runner_commands.emplace_back("key", [net, &engine](const std::vector<std::string>& args, std::ostream&) {
        if (args.size() != 1 || !rt::is_key_name(args[0])) {
            rt::log_error("[script] usage: key NAME (a key is named like escape, return, a, 1, f1)");
            return false;
        }
        if (!platform::full_screen_ad_takes_key(net, args[0])) engine.input().queue_key(args[0]);
        return true;
    });
}

}  // namespace game::ads
