#pragma once
// `AdController`: the component that connects the app to the advertising SDK. It sits on the
// main scene's table object beside `principal`, so the table's scene messages reach both.
//
// At scene start it configures and initialises the SDK (found as the service
// `platform::ads::AdSdk`; without one it logs an error and stays idle). "Init" requests the
// banner, the interstitial and the rewarded ad; "ensena_publi" shows the interstitial or asks for
// one; "ensena_video" shows the ready rewarded format, falling back from the rewarded ad to the
// rewarded interstitial to the interstitial; "pide_publi" asks for a new rewarded ad. A granted
// reward (or an interstitial closed while the spell video is pending) becomes the scene message
// "hechizo" to its own object. Every SDK event is logged as a status line, written once at once
// and once more from the SDK's main-thread queue; the main events also run the six event hooks.
//
// The controller takes no locks: it relies on the SDK raising events on the main thread, as the
// offline network does. Events of an SDK that outlives the controller are ignored once it is gone.

#include <chrono>
#include <memory>
#include <span>
#include <string>

#include "platform/ads/ad_sdk.h"
#include "platform/settings.h"
#include "runtime/schema/component_schema.h"

namespace game {

class AdController : public rt::Component {
public:
    static void describe(rt::ComponentSchema<AdController>& s);

    // --- Fields (public: the scene sets them; private: the controller's own state) -------------
private:
    /// Four hours: how long an app-open ad would stay valid. No format here uses it.
    const std::chrono::hours APPOPEN_TIMEOUT{4};
    /// Unused, like the timeout above.
    std::chrono::system_clock::time_point appOpenExpireTime{};
    std::shared_ptr<platform::ads::BannerView> bannerView;
    std::shared_ptr<platform::ads::InterstitialAd> interstitialAd;
    std::shared_ptr<platform::ads::RewardedAd> rewardedAd;
    /// None until one has loaded, and none again once it is dismissed or fails to present.
    std::shared_ptr<platform::ads::RewardedInterstitialAd> rewardedInterstitialAd;
    /// Unused.
    float deltaTime = 0;

public:
    /// Run with no argument when a banner, interstitial or rewarded ad loads / fails to load /
    /// opens / (rewarded only) fails to show / grants its reward / closes. Bound in the scene.
    rt::EventHook OnAdLoadedEvent;
    rt::EventHook OnAdFailedToLoadEvent;
    rt::EventHook OnAdOpeningEvent;
    rt::EventHook OnAdFailedToShowEvent;
    rt::EventHook OnUserEarnedRewardEvent;
    rt::EventHook OnAdClosedEvent;
    /// Unused by the code.
    bool showFpsMeter = true;
    /// An object with a text element, optional; unused by the code.
    rt::SceneObject* fpsMeter = nullptr;

private:
    /// Non-personalised-ads marker sent with every request: becomes 1 when no consent to
    /// personalised ads is stored, and never goes back to 0 within the scene.
    int npa = 0;
    /// The ready rewarded format: 0 none, 1 the rewarded ad, 2 the rewarded interstitial.
    int cual = 0;

public:
    // --- Operations ----------------------------------------------------------------------------

    /// Scene start: app-pause option, request configuration (not child-directed; test devices
    /// "SIMULATOR" and the setting), initialisation. Requests no ad.
    void start() override;

    /// Requests the banner, the interstitial and (after `cual` = 0) the rewarded ad.
    void Init();
    /// Forgets the ready format and requests a new rewarded ad (end of the spell).
    void pide_publi();
    /// Sends "hechizo" to this object.
    void toma_premio();
    /// Shows the ready rewarded format; see the .cpp for the three fresh reads of `cual`.
    void ensena_video();

    void RequestBannerAd();
    void DestroyBannerAd();
    void RequestAndLoadInterstitialAd();
    void ShowInterstitialAd();
    void DestroyInterstitialAd();
    void RequestAndLoadRewardedAd();
    void ShowRewardedAd();
    void RequestAndLoadRewardedInterstitialAd();
    void ShowRewardedInterstitialAd();
    void OpenAdInspector();

    /// Adds npa, cual and which ad objects are held to the runner's `dump`.
    void dump_state(nlohmann::json& out) const override;

private:
    /// Reached only as the scene message "ensena_publi".
    void ensena_publi();
    void HandleInitCompleteAction(const platform::ads::InitializationStatus& status);
    platform::ads::AdRequest CreateAdRequest();
    /// Logs `message` now, and once more from the SDK's main-thread queue.
    void PrintStatus(const std::string& message);

    /// One row of the table of what each format's SDK events do (in the .cpp).
    struct Subscription;
    static std::span<const Subscription> subscriptions();
    /// Subscribes the events of `ad` as the table's rows for its format say, in their order.
    template <class Ad>
    void subscribe_events(Ad& ad);
    /// The further steps of the table's rows that are not operations of their own.
    void interstitial_closed();
    void rewarded_loaded();
    void rewarded_interstitial_dismissed();
    void rewarded_interstitial_failed();

    /// Wraps an SDK callback so that it does nothing once this component is gone.
    template <class F>
    auto guarded(F f) {
        return [alive = std::weak_ptr<int>(alive_), f = std::move(f)](auto&&... args) {
            if (!alive.expired()) f(std::forward<decltype(args)>(args)...);
        };
    }

    platform::ads::AdSdk* sdk_ = nullptr;
    platform::Settings settings_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace game
