#pragma once
// The offline ad network: the app's implementation of the advertising SDK. It serves the app's
// own house ads (`assets/ads/house_ads.json`, see house_ads.h) and needs no connection.
//
//  - Loads, initialisation and the inspector are answered by a worker thread (`AdServer`) after
//    a short latency of scene time (50-200 ms, or `latency=MS`), so headless runs repeat exactly.
//  - Every event and completion is raised on the main thread from the engine's main-thread
//    queue, never in the frame of the call that caused it, so the game needs no locks.
//  - Fill and failures per format come from `NetworkOptions` (`--ads` / `ORVANTHE_ADS`).
//    Unknown ad units, and units of another format, fail their loads with a clear message.
//  - A loaded banner is shown at the top at once. Full-screen ads (interstitial, rewarded,
//    rewarded interstitial) cover the screen one at a time: the front-end draws them through the
//    `platform::AdDisplay` side of this class and calls `close_full_screen()` from its close
//    control; with `auto_close` (headless) a full-screen ad closes by itself after its duration.
//    A rewarded format has earned its reward once its countdown (the duration) has passed, and
//    grants it as the user dismisses it, just before its dismissal event (the order many SDKs
//    keep), so what the reward starts plays in view; one closed earlier grants nothing.
//    Headless runs close it by themselves at the end of the countdown. Every impression raises a
//    paid event.
//  - The latest `kRequestHistory` ad requests are recorded (format, unit, keywords, extras) for
//    the runner's `ads` command; older ones are forgotten, so a long run does not keep them all.
//
// Main thread only, except `main_thread_queue`. The network must outlive the scenes that use it;
// ad objects it handed out that outlive it raise nothing.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/ad_display.h"
#include "platform/ads/ad_format.h"
#include "platform/ads/ad_sdk.h"
#include "platform/ads/ad_server.h"
#include "platform/ads/house_ads.h"
#include "platform/ads/network_options.h"

namespace rt {
class Engine;
}

namespace platform::ads {

namespace detail {
class NetworkRef;
class OfflineBanner;
class OfflineFullScreenAd;
}  // namespace detail

/// How many of the latest requests the network keeps.
constexpr std::size_t kRequestHistory = 64;

struct OfflineNetworkConfig {
    NetworkOptions options;
    /// Full-screen ads close by themselves after their duration (headless runs).
    bool auto_close = true;
    /// The inventory; none reads `assets/ads/house_ads.json` (its problems are logged once).
    std::optional<HouseAds> inventory;
    /// The language of the house-ad lines ("es", "en", ...); none or "" means English.
    std::function<std::string()> language;
};

/// One ad request as the network received it.
struct RequestRecord {
    AdFormat format;
    std::string ad_unit_id;
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;
    double time_seconds = 0;  // scene time of the request
};

class OfflineAdNetwork final : public AdSdk, public platform::AdDisplay {
public:
    OfflineAdNetwork(rt::Engine& engine, OfflineNetworkConfig config);
    ~OfflineAdNetwork() override;
    OfflineAdNetwork(const OfflineAdNetwork&) = delete;  // ad objects and queued ticks point at it
    OfflineAdNetwork& operator=(const OfflineAdNetwork&) = delete;

    // AdSdk
    void set_ios_app_pause_on_background(bool pause) override;
    void set_request_configuration(const RequestConfiguration& configuration) override;
    void initialize(std::function<void(const InitializationStatus&)> on_complete) override;
    void main_thread_queue(std::function<void()> action) override;
    std::shared_ptr<BannerView> create_banner(const std::string& ad_unit_id, AdSize size, AdPosition position) override;
    std::shared_ptr<InterstitialAd> create_interstitial(const std::string& ad_unit_id) override;
    std::shared_ptr<RewardedAd> create_rewarded(const std::string& ad_unit_id) override;
    void load_rewarded_interstitial(const std::string& ad_unit_id, const AdRequest& request,
                                    RewardedInterstitialLoadCallback on_loaded) override;
    void open_ad_inspector(std::function<void(std::optional<AdError>)> on_closed) override;

    // AdDisplay
    View view() const override;
    /// Closes the full-screen ad now (the close control); its closed event follows next frame.
    /// Does nothing when no full-screen ad shows or its close control is not offered yet.
    void close_full_screen() override;

    /// The latest ad requests (at most `kRequestHistory`), oldest first.
    const std::deque<RequestRecord>& requests() const { return requests_; }
    /// The request record and the SDK state as one JSON object (the runner's `ads` command):
    /// {"requests": [{"format", "unit", "keywords", "extras", "time"}...], "configuration":
    ///  {"child_directed", "test_devices"}, "app_pause_on_background", "initializations",
    ///  "banner" (a banner shows), "showing" (the full-screen format or null)}.
    nlohmann::json record_json() const;

    /// The full-screen format on screen, if any.
    std::optional<AdFormat> showing() const;
    /// True when no answer or event is waiting to be delivered and no full-screen ad shows.
    bool idle() const { return deliveries_.empty() && !showing_; }

    const NetworkOptions& options() const { return server_->options(); }
    const HouseAds& inventory() const { return server_->inventory(); }
    const RequestConfiguration& request_configuration() const { return configuration_; }
    bool ios_app_pause_on_background() const { return app_pause_; }
    int initialize_count() const { return initialize_count_; }

private:
    // The ad objects' side of the network: only they reach it.
    friend class detail::NetworkRef;
    friend class detail::OfflineBanner;
    friend class detail::OfflineFullScreenAd;

    struct FullScreenHooks {
        std::function<void()> opened;                // raise the opening events
        std::function<void()> rewarded;              // closed after its countdown had passed
        std::function<void()> closed;                // raise the closed event
        std::function<void(const AdError&)> failed;  // raise the failed-to-show event
        std::function<bool()> alive;                 // false once the ad was destroyed or dropped
    };
    /// Records the request and asks the server; `on_answer` runs on the main thread after the
    /// latency with the server's answer.
    void start_load(AdFormat format, const std::string& ad_unit_id, const AdRequest& request,
                    std::function<void(const ServeAnswer&)> on_answer);
    /// Runs `event` on the main thread at the next frame.
    void post_event(std::function<void()> event);
    /// Puts a loaded ad on the screen, or reports through `hooks.failed` why it cannot.
    void show_full_screen(AdFormat format, const void* owner, FullScreenHooks hooks);
    /// Takes the ad of `owner` off the screen without any event (the ad was destroyed).
    void drop_full_screen(const void* owner);
    /// The banner shown at the top (the latest one loaded), or none.
    void set_shown_banner(std::function<bool()> still_shown, std::string line);
    /// Expires when the network is destroyed; ad objects check it before they call back.
    std::weak_ptr<int> lifetime() const { return alive_; }
    /// The house-ad line for the next show of `format`.
    std::string next_line(AdFormat format);

    struct Delivery {
        std::uint64_t seq = 0;
        double due_time = 0;
        std::int64_t after_frame = 0;  // never delivered in this frame or before
        std::uint64_t job = 0;         // the server answer it waits for; 0 for none
        std::function<void(const ServeAnswer*)> deliver;
    };
    struct Showing {
        AdFormat format;
        const void* owner;
        FullScreenHooks hooks;
        const HouseAd* ad;
        std::string line;
        double started;
    };

    double now() const;
    std::int64_t frame() const;
    /// The user's language for house-ad texts ("en" when none is known).
    std::string language() const;
    double next_latency();
    void submit(ServeJob job, std::function<void(const ServeAnswer*)> deliver);
    void schedule(double due_time, std::uint64_t job, std::function<void(const ServeAnswer*)> deliver);
    void ensure_tick();
    void tick();
    void update_full_screen();
    void end_full_screen();

    rt::Engine& engine_;
    OfflineNetworkConfig config_;
    std::unique_ptr<AdServer> server_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // queued ticks hold a weak copy

    bool app_pause_ = false;
    RequestConfiguration configuration_;
    int initialize_count_ = 0;
    std::deque<RequestRecord> requests_;  // the latest kRequestHistory

    std::vector<Delivery> deliveries_;
    std::uint64_t next_seq_ = 1;
    std::uint64_t next_job_ = 1;
    bool tick_posted_ = false;
    std::minstd_rand latency_random_{20261223};  // the network's own: the game's generator stays untouched

    std::optional<Showing> showing_;
    std::function<bool()> banner_shown_;
    std::string banner_line_;
    std::size_t shows_[kAdFormatCount] = {};
};

}  // namespace platform::ads
