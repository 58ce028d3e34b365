#pragma once
// The advertising SDK as the game sees it: global configuration, initialisation, a queue onto the
// engine's main thread, ad requests, and the four ad formats (banner, interstitial, rewarded,
// rewarded interstitial) with their events, plus the ad inspector.
//
// This is a contract only. The app's implementation is the offline ad network
// (`platform/ads/offline_ad_network.h`); tests use scripted fakes. The ad controller reaches the
// SDK as a service: `engine.services().find<platform::ads::AdSdk>()`.
//
// Threads: every call into the SDK and every ad object is made on the main thread. Events and
// completions may be raised on any thread an implementation chooses; the offline network raises
// all of them on the main thread, from the engine's main-thread queue, never from inside the
// call that caused them.
//
// Ownership: the SDK hands out ad objects through `std::shared_ptr`; whoever requested an ad
// holds it. An implementation keeps only weak references, so dropping an ad (or destroying it)
// silences its events.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ads {

/// A list of handlers for one ad event. `subscribe` adds a handler (handlers run in the order
/// they were added); `raise` calls every handler with the event's arguments. Raising is safe
/// while a handler subscribes more handlers (they run from the next raise on).
template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;

    void subscribe(Handler handler) {
        if (handler) handlers_.push_back(std::move(handler));
    }
    void raise(Args... args) const {
        const std::vector<Handler> now = handlers_;  // a handler may subscribe during the raise
        for (const auto& h : now) h(args...);
    }
    std::size_t handler_count() const { return handlers_.size(); }

private:
    std::vector<Handler> handlers_;
};

/// The one format a banner comes in here: the standard 320 x 50 banner.
enum class AdSize { banner };

/// Where a banner sits on the screen.
enum class AdPosition { top, bottom };

/// The child-directed-treatment tag of the request configuration. `unspecified` is what a fresh
/// configuration carries; `no` is the explicit statement that requests are not child-directed.
enum class ChildDirectedTreatment { unspecified, no, yes };

/// Global settings that apply to every ad request made after they are set.
struct RequestConfiguration {
    ChildDirectedTreatment tag_for_child_directed_treatment = ChildDirectedTreatment::unspecified;
    /// Devices that receive test ads.
    std::vector<std::string> test_device_ids;
};

/// One ad request: targeting keywords and text extras (key -> value).
struct AdRequest {
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;

    AdRequest& add_keyword(std::string keyword) {
        keywords.push_back(std::move(keyword));
        return *this;
    }
    AdRequest& add_extra(std::string key, std::string value) {
        extras[std::move(key)] = std::move(value);
        return *this;
    }
};

/// An error reported by the SDK (a failed load, show or inspector).
struct AdError {
    int code = 0;
    std::string domain;
    std::string message;

    /// The error's text form: "<message> (code <code>, <domain>)".
    std::string to_string() const { return message + " (code " + std::to_string(code) + ", " + domain + ")"; }
};

/// What an impression earned, for paid events: an ISO 4217 currency code and an amount in
/// millionths of the currency unit.
struct AdValue {
    std::string currency_code;
    std::int64_t value = 0;
};

/// What a rewarded format grants.
struct Reward {
    std::string type;
    double amount = 0;
};

/// What initialisation found out: the state of each ad source, by name.
struct InitializationStatus {
    enum class State { not_ready, ready };
    std::map<std::string, State> adapters;
};

/// A banner. Created by `AdSdk::create_banner`; shown by the SDK as soon as it has loaded.
/// `opening` / `closed` are raised when the user opens the banner's destination and returns.
class BannerView {
public:
    virtual ~BannerView() = default;

    AdEvent<> on_ad_loaded;
    AdEvent<const AdError&> on_ad_failed_to_load;
    AdEvent<> on_ad_opening;
    AdEvent<> on_ad_closed;
    AdEvent<const AdValue&> on_paid_event;

    /// Starts loading with `request`; `on_ad_loaded` or `on_ad_failed_to_load` follows.
    virtual void load_ad(const AdRequest& request) = 0;
    /// Removes the banner from the screen and releases it; it raises no more events.
    virtual void destroy() = 0;
};

/// A full-screen interstitial. Created by `AdSdk::create_interstitial`.
class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;

    AdEvent<> on_ad_loaded;
    AdEvent<const AdError&> on_ad_failed_to_load;
    AdEvent<> on_ad_opening;
    AdEvent<> on_ad_closed;
    AdEvent<> on_ad_did_record_impression;
    AdEvent<const AdError&> on_ad_failed_to_show;
    AdEvent<const AdValue&> on_paid_event;

    virtual void load_ad(const AdRequest& request) = 0;
    /// True once the ad has loaded and until it is shown or destroyed.
    virtual bool is_loaded() const = 0;
    /// Shows the ad full-screen; `on_ad_failed_to_show` when it cannot.
    virtual void show() = 0;
    /// Releases the ad; it raises no more events.
    virtual void destroy() = 0;
};

/// A rewarded ad. Created by `AdSdk::create_rewarded`; grants `on_user_earned_reward` when the
/// user has watched it through.
class RewardedAd {
public:
    virtual ~RewardedAd() = default;

    AdEvent<> on_ad_loaded;
    AdEvent<const AdError&> on_ad_failed_to_load;
    AdEvent<> on_ad_opening;
    AdEvent<const AdError&> on_ad_failed_to_show;
    AdEvent<> on_ad_closed;
    AdEvent<const Reward&> on_user_earned_reward;
    AdEvent<> on_ad_did_record_impression;
    AdEvent<const AdValue&> on_paid_event;

    virtual void load_ad(const AdRequest& request) = 0;
    /// Shows the ad full-screen (whether it has loaded is the caller's business: an ad that has
    /// not loaded, or was shown already, fails to show).
    virtual void show() = 0;
};

/// A rewarded interstitial. Only a loaded one exists: `AdSdk::load_rewarded_interstitial` hands
/// it over. The reward callback is given with each show.
class RewardedInterstitialAd {
public:
    virtual ~RewardedInterstitialAd() = default;

    AdEvent<> on_ad_did_present_full_screen;
    AdEvent<> on_ad_did_dismiss_full_screen;
    AdEvent<const AdError&> on_ad_failed_to_present_full_screen;
    AdEvent<const AdValue&> on_paid_event;
    AdEvent<> on_ad_did_record_impression;

    /// Shows the ad; `on_reward` is called when the user has earned the reward.
    virtual void show(std::function<void(const Reward&)> on_reward) = 0;
};

/// Completion of a rewarded-interstitial load: the loaded ad, or (ad null) the error.
using RewardedInterstitialLoadCallback =
    std::function<void(std::shared_ptr<RewardedInterstitialAd> ad, std::optional<AdError> error)>;

class AdSdk {
public:
    virtual ~AdSdk() = default;

    /// Whether the app pauses while a full-screen ad covers it (the iOS behaviour). Recorded.
    virtual void set_ios_app_pause_on_background(bool pause) = 0;
    /// Replaces the global request configuration for all later requests.
    virtual void set_request_configuration(const RequestConfiguration& configuration) = 0;
    /// Starts the SDK; `on_complete` is called once, when initialisation has ended.
    virtual void initialize(std::function<void(const InitializationStatus&)> on_complete) = 0;
    /// Runs `action` later on the engine's main thread, at the SDK's next frame update.
    /// Callable from any thread.
    virtual void main_thread_queue(std::function<void()> action) = 0;

    virtual std::shared_ptr<BannerView> create_banner(const std::string& ad_unit_id, AdSize size,
                                                      AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> create_interstitial(const std::string& ad_unit_id) = 0;
    virtual std::shared_ptr<RewardedAd> create_rewarded(const std::string& ad_unit_id) = 0;
    /// Loads a rewarded interstitial; `on_loaded` receives the ad or the load error.
    virtual void load_rewarded_interstitial(const std::string& ad_unit_id, const AdRequest& request,
                                            RewardedInterstitialLoadCallback on_loaded) = 0;

    /// Opens the ad inspector; `on_closed` receives an error, or none once it has opened.
    virtual void open_ad_inspector(std::function<void(std::optional<AdError>)> on_closed) = 0;
};

}  // namespace platform::ads
