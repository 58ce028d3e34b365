/*
 * Connects a scene component to an advertising SDK: it requests banner, interstitial and two
 * rewarded formats, shows them on scene messages, and turns their events into log lines, scene
 * hooks and follow-up steps. One table says what each event does, and a template subscribes the
 * rows of a format to an ad object before that ad is asked to load. Rewarded formats fall back in
 * a chain: a rewarded ad that fails leads to a rewarded interstitial, and one that fails leads to
 * a plain interstitial. The shared field `cual` records which of them the next video message
 * should show, so it is reset before a new request and set again by the load callbacks. The
 * component must have started before requests do more than log, because that is where it finds the
 * SDK.
 */
#include "ads/ad_controller.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <type_traits>
#include <version>

#include "cards/table_flags.h"
#include "runtime/core/log.h"
#include "runtime/engine/engine.h"

namespace game {

namespace {

using namespace platform::ads;

// A double in its shortest round-trip decimal form: 1 -> "1", 2.5 -> "2.5".
std::string number_text(double value) {
    // Room to spare: a double at 17 significant digits, with sign, point and exponent, needs about
    // 24 characters.
    char buffer[64];
#if defined(__cpp_lib_to_chars)
    // to_chars writes no terminating zero, so the string is built from the range it returns.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc{} ? std::string(buffer, end) : std::to_string(value);
#else
    // A library without floating-point to_chars (emscripten's libc++): whole numbers as integers,
    // others with the fewest significant digits that read back as the same double.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
        // Whole numbers are handled apart because %g turns to exponents: 100 at one digit prints
        // as "1e+02", which reads back as 100 and would end the loop below.
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
        return buffer;
    }
    // Seventeen significant digits are enough for any finite double to read back unchanged. For
    // 2.5, one digit gives "2", which differs, and two give "2.5", which ends the loop. A NaN
    // never equals itself, so it runs through every pass and keeps the text of the last one.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
        if (std::strtod(buffer, nullptr) == value) break;
    }
    return buffer;
#endif
}

// The paid-event line. It ends without a closing parenthesis, and must: tools that read the log
// match the line exactly as it is written here.
std::string paid_line(const std::string& event, const AdValue& value) {
    return event + " (currency: " + value.currency_code + ", value: " + std::to_string(value.value);
}

// A status line with what its event carries: an error's message or a reward's amount after a
// line that ends in ": ", a paid event's value in the paid-event line.
bool goes_on(const std::string& line) { return line.ends_with(": "); }
// The overloads are picked at compile time from the arguments an event passes to the handler in
// subscribe_events. An event with a new kind of argument needs an overload here or that handler
// will not compile.
std::string status_line(const std::string& line) { return line; }
std::string status_line(const std::string& line, const AdError& error) {
    // The message is added only where the row's text asks for it: "Banner ad failed to load with
    // error: " gains it, while "Reward ad failed to load." is printed as it stands.
    return goes_on(line) ? line + error.message : line;
}
std::string status_line(const std::string& line, const Reward& reward) {
    return goes_on(line) ? line + number_text(reward.amount) : line;
}
// A paid event always gets its value appended, whatever its line ends with.
std::string status_line(const std::string& line, const AdValue& value) { return paid_line(line, value); }

}  // namespace

// What each format's SDK events do, as rows in the order they are subscribed: the event, its status
// line (a line ending in ": " goes on with the error's message or the reward's amount; a paid
// event's is the paid-event line), the hook it runs and the step that follows.
struct AdController::Subscription {
    enum class Format { banner, interstitial, rewarded, rewarded_interstitial };
    enum class Event {
        loaded,
        failed_to_load,
        opening,
        closed,
        impression,
        failed_to_show,
        earned_reward,
        paid,
        presented,
        dismissed,
        failed_to_present,
    };
    Format format;
    Event event;
    const char* line;
    // Null when the event has no scene hook to invoke.
    rt::EventHook AdController::*hook = nullptr;
    // Null when nothing follows. Otherwise it runs after the status line and the hook.
    void (AdController::*then)() = nullptr;
};

// The span and the references taken to its rows outlive the call because the table is static. The
// event handlers depend on that, since they keep a reference to their row for as long as they are
// subscribed.
std::span<const AdController::Subscription> AdController::subscriptions() {
    using F = Subscription::Format;
    using E = Subscription::Event;
    using C = AdController;
    static const Subscription table[] = {
        {F::banner, E::loaded, "Banner ad loaded.", &C::OnAdLoadedEvent},
        {F::banner, E::failed_to_load, "Banner ad failed to load with error: ", &C::OnAdFailedToLoadEvent},
        {F::banner, E::opening, "Banner ad opening.", &C::OnAdOpeningEvent},
        {F::banner, E::closed, "Banner ad closed.", &C::OnAdClosedEvent},
        {F::banner, E::paid, "Banner ad received a paid event."},

        {F::interstitial, E::loaded, "Interstitial ad loaded.", &C::OnAdLoadedEvent},
        {F::interstitial, E::failed_to_load, "Interstitial ad failed to load with error: ", &C::OnAdFailedToLoadEvent},
        {F::interstitial, E::opening, "Interstitial ad opening.", &C::OnAdOpeningEvent},
        {F::interstitial, E::closed, "Interstitial ad closed.", &C::OnAdClosedEvent, &C::interstitial_closed},
        {F::interstitial, E::impression, "Interstitial ad recorded an impression."},
        {F::interstitial, E::failed_to_show, "Interstitial ad failed to show."},
        {F::interstitial, E::paid, "Interstitial ad received a paid event."},

        {F::rewarded, E::loaded, "Reward ad loaded.", &C::OnAdLoadedEvent, &C::rewarded_loaded},
        {F::rewarded, E::failed_to_load, "Reward ad failed to load.", &C::OnAdFailedToLoadEvent,
         &C::RequestAndLoadRewardedInterstitialAd},
        {F::rewarded, E::opening, "Reward ad opening.", &C::OnAdOpeningEvent},
        {F::rewarded, E::failed_to_show, "Reward ad failed to show with error: ", &C::OnAdFailedToShowEvent,
         &C::RequestAndLoadRewardedInterstitialAd},
        {F::rewarded, E::closed, "Reward ad closed.", &C::OnAdClosedEvent},
        {F::rewarded, E::earned_reward, "User earned Reward ad reward: ", &C::OnUserEarnedRewardEvent, &C::toma_premio},
        {F::rewarded, E::impression, "Reward ad recorded an impression."},
        {F::rewarded, E::paid, "Rewarded ad received a paid event."},

        {F::rewarded_interstitial, E::presented, "Rewarded Interstitial ad presented."},
        {F::rewarded_interstitial, E::dismissed, "Rewarded Interstitial ad dismissed.", nullptr,
         &C::rewarded_interstitial_dismissed},
        {F::rewarded_interstitial, E::failed_to_present,
         "Rewarded Interstitial ad failed to present with error: ", nullptr, &C::rewarded_interstitial_failed},
        {F::rewarded_interstitial, E::paid, "Rewarded Interstitial ad received a paid event.", nullptr,
         &C::toma_premio},
        {F::rewarded_interstitial, E::impression, "Rewarded Interstitial ad recorded an impression."},
    };
    return table;
}

// Attaches to one ad object the table rows of its format. Callers that load through the object do
// this before load_ad, so that an event raised during the load call already finds its handler. It
// adds handlers without removing earlier ones, so it is meant to run once for each new ad object.
template <class Ad>
void AdController::subscribe_events(Ad& ad) {
    using F = Subscription::Format;
    using E = Subscription::Event;
    // Any type other than the first three is taken as the rewarded interstitial, so a new ad class
    // needs its own branch here.
    constexpr F format = std::is_same_v<Ad, BannerView>       ? F::banner
                         : std::is_same_v<Ad, InterstitialAd> ? F::interstitial
                         : std::is_same_v<Ad, RewardedAd>     ? F::rewarded
                                                              : F::rewarded_interstitial;
    for (const Subscription& row : subscriptions()) {
        if (row.format != format) continue;
        // The argument pack lets one handler fit events with no argument, an error, a reward or a
        // paid value. It holds `this` and the row but not the ad, because a follow-up step may
        // replace the ad that raised the event, as interstitial_closed does.
        auto handler = guarded([this, &row](const auto&... args) {
            PrintStatus(status_line(row.line, args...));
            if (row.hook) (this->*row.hook).invoke();
            if (row.then) (this->*row.then)();
        });
        // A row names only events its format has; the others have no place here.
        switch (row.event) {
            case E::loaded:
                // The whole switch is compiled for each ad class, and the classes do not all have
                // the same events. The requires test drops the subscription where the member is
                // absent. It also means that a row naming an event its format lacks is skipped
                // without a compile error.
                if constexpr (requires { ad.on_ad_loaded; }) ad.on_ad_loaded.subscribe(handler);
                break;
            case E::failed_to_load:
                if constexpr (requires { ad.on_ad_failed_to_load; }) ad.on_ad_failed_to_load.subscribe(handler);
                break;
            case E::opening:
                if constexpr (requires { ad.on_ad_opening; }) ad.on_ad_opening.subscribe(handler);
                break;
            case E::closed:
                if constexpr (requires { ad.on_ad_closed; }) ad.on_ad_closed.subscribe(handler);
                break;
            case E::impression:
                if constexpr (requires { ad.on_ad_did_record_impression; })
                    ad.on_ad_did_record_impression.subscribe(handler);
                break;
            case E::failed_to_show:
                if constexpr (requires { ad.on_ad_failed_to_show; }) ad.on_ad_failed_to_show.subscribe(handler);
                break;
            case E::earned_reward:
                if constexpr (requires { ad.on_user_earned_reward; }) ad.on_user_earned_reward.subscribe(handler);
                break;
            // No test here: each ad class must have on_paid_event, or the template will not
            // compile for it.
            case E::paid: ad.on_paid_event.subscribe(handler); break;
            case E::presented:
                if constexpr (requires { ad.on_ad_did_present_full_screen; })
                    ad.on_ad_did_present_full_screen.subscribe(handler);
                break;
            case E::dismissed:
                if constexpr (requires { ad.on_ad_did_dismiss_full_screen; })
                    ad.on_ad_did_dismiss_full_screen.subscribe(handler);
                break;
            case E::failed_to_present:
                if constexpr (requires { ad.on_ad_failed_to_present_full_screen; })
                    ad.on_ad_failed_to_present_full_screen.subscribe(handler);
                break;
        }
    }
}

// Asks for the next interstitial as soon as one closes, so that a later show has one loading or
// loaded. The grant comes second and only when the flag is set; an ordinary interstitial closes
// without one.
void AdController::interstitial_closed() {
    RequestAndLoadInterstitialAd();
    // The spell video was asked for and no rewarded format was ready: the interstitial that ran
    // instead grants the spell.
    if (table_flags::muestro_video) toma_premio();
}

// From here on ensena_video shows the rewarded ad. A failed load never gets here, so `cual` keeps
// its earlier value.
void AdController::rewarded_loaded() { cual = 1; }

// Lets go of the ad once it has been dismissed. Later show calls then stop at their null test
// until another load delivers a new object.
void AdController::rewarded_interstitial_dismissed() { rewardedInterstitialAd = nullptr; }

// Last step of the fallback for an ad that loaded but could not be presented: it is let go and a
// plain interstitial is requested in its place.
void AdController::rewarded_interstitial_failed() {
    rewardedInterstitialAd = nullptr;
    RequestAndLoadInterstitialAd();
}

// The quoted names are the ones scenes use for fields and messages, so renaming a member is
// harmless only while its string here stays the same.
void AdController::describe(rt::ComponentSchema<AdController>& s) {
    s.field("OnAdLoadedEvent", &AdController::OnAdLoadedEvent);
    s.field("OnAdFailedToLoadEvent", &AdController::OnAdFailedToLoadEvent);
    s.field("OnAdOpeningEvent", &AdController::OnAdOpeningEvent);
    s.field("OnAdFailedToShowEvent", &AdController::OnAdFailedToShowEvent);
    s.field("OnUserEarnedRewardEvent", &AdController::OnUserEarnedRewardEvent);
    s.field("OnAdClosedEvent", &AdController::OnAdClosedEvent);
    s.field("showFpsMeter", &AdController::showFpsMeter);
    s.field("fpsMeter", &AdController::fpsMeter);
    // An unset fpsMeter passes; one that is set must point at an object with a text component.
    s.check([](const AdController& c, rt::CheckContext& ctx) {
        if (c.fpsMeter && !c.fpsMeter->get_component("text"))
            ctx.issue(rt::LoadError::missing_component, "fpsMeter",
                      "\"" + c.fpsMeter->path() + "\" has no text component");
    });

    // Requests begin with this message, not in start(), which only prepares the SDK.
    s.message("Init", &AdController::Init);
    s.message("ensena_publi", &AdController::ensena_publi);
    s.message("ensena_video", &AdController::ensena_video);
    s.message("pide_publi", &AdController::pide_publi);
    // The other public operations, for controls and hooks of the scene.
    s.message("toma_premio", &AdController::toma_premio);
    s.message("RequestBannerAd", &AdController::RequestBannerAd);
    s.message("DestroyBannerAd", &AdController::DestroyBannerAd);
    s.message("RequestAndLoadInterstitialAd", &AdController::RequestAndLoadInterstitialAd);
    s.message("ShowInterstitialAd", &AdController::ShowInterstitialAd);
    s.message("DestroyInterstitialAd", &AdController::DestroyInterstitialAd);
    s.message("RequestAndLoadRewardedAd", &AdController::RequestAndLoadRewardedAd);
    s.message("ShowRewardedAd", &AdController::ShowRewardedAd);
    s.message("RequestAndLoadRewardedInterstitialAd", &AdController::RequestAndLoadRewardedInterstitialAd);
    s.message("ShowRewardedInterstitialAd", &AdController::ShowRewardedInterstitialAd);
    s.message("OpenAdInspector", &AdController::OpenAdInspector);
}

// Finds the SDK and configures it before initializing it. Without an SDK `sdk_` stays null, and
// each request method then returns after its status line, so the rest of the scene can run without
// ads.
void AdController::start() {
    sdk_ = engine().services().find<AdSdk>();
    settings_ = platform::settings(engine());
    if (!sdk_) {
        rt::log_error("AdController: no advertising SDK is provided; no ads will be requested");
        return;
    }

    sdk_->set_ios_app_pause_on_background(true);

    RequestConfiguration configuration;
    configuration.tag_for_child_directed_treatment = ChildDirectedTreatment::no;
    configuration.test_device_ids = {"SIMULATOR", settings_.test_device_id};
    sdk_->set_request_configuration(configuration);

    sdk_->initialize(guarded([this](const InitializationStatus& status) { HandleInitCompleteAction(status); }));
}

void AdController::HandleInitCompleteAction(const InitializationStatus& /*status*/) {
    rt::log("Initialization complete.");
}

void AdController::PrintStatus(const std::string& text) {
    // Status lines quote the SDK's errors, which quote the ad-unit settings.
    const std::string message = rt::escape_for_log(text);
    rt::log(message);
    // The line is logged at once and again when the SDK runs its main-thread queue. The text is
    // captured by copy because the queued call may run after this function has returned.
    if (sdk_) sdk_->main_thread_queue([message] { rt::log(message); });
}

AdRequest AdController::CreateAdRequest() {
    // A stored result of 0 sets `npa` to 1 for this request and the later ones. Other results
    // leave it as it was.
    if (engine().prefs().get("result_gdpr_sdk", 0) == 0) npa = 1;
    AdRequest request;
    request.add_keyword("game");
    request.add_extra("npa", std::to_string(npa));
    return request;
}

// `cual` goes back to 0 before the rewarded request, not after it: if the SDK reported the load
// during the call, a later reset would wipe out the 1 that rewarded_loaded had just set.
void AdController::Init() {
    RequestBannerAd();
    RequestAndLoadInterstitialAd();
    cual = 0;
    RequestAndLoadRewardedAd();
}

void AdController::RequestBannerAd() {
    PrintStatus("Requesting Banner ad.");
    if (!sdk_) return;
    // The old banner is destroyed before its replacement is created, so repeated requests do not
    // leave two on screen.
    if (bannerView) bannerView->destroy();
    bannerView = sdk_->create_banner(settings_.ad_unit_banner, AdSize::banner, AdPosition::top);
    if (!bannerView) return;

    subscribe_events(*bannerView);
    bannerView->load_ad(CreateAdRequest());
}

// The pointer is kept, so dump_state still reports a banner afterwards.
void AdController::DestroyBannerAd() {
    if (bannerView) bannerView->destroy();
}

void AdController::RequestAndLoadInterstitialAd() {
    PrintStatus("Requesting Interstitial ad.");
    if (!sdk_) return;
    if (interstitialAd) interstitialAd->destroy();
    interstitialAd = sdk_->create_interstitial(settings_.ad_unit_interstitial);
    if (!interstitialAd) return;

    subscribe_events(*interstitialAd);
    interstitialAd->load_ad(CreateAdRequest());
}

// An interstitial that is not ready is requested, not shown later by itself: the caller has to ask
// again once it has loaded.
void AdController::ShowInterstitialAd() {
    if (interstitialAd && interstitialAd->is_loaded()) {
        interstitialAd->show();
    } else {
        PrintStatus("Interstitial ad is not ready yet.");
        RequestAndLoadInterstitialAd();
    }
}

void AdController::ensena_publi() { ShowInterstitialAd(); }

void AdController::DestroyInterstitialAd() {
    if (interstitialAd) interstitialAd->destroy();
}

void AdController::RequestAndLoadRewardedAd() {
    PrintStatus("Requesting Rewarded ad.");
    if (!sdk_) return;
    // The previous rewarded ad is dropped without a destroy call.
    rewardedAd = sdk_->create_rewarded(settings_.ad_unit_rewarded);
    if (!rewardedAd) return;

    subscribe_events(*rewardedAd);
    rewardedAd->load_ad(CreateAdRequest());
}

void AdController::ShowRewardedAd() {
    if (rewardedAd) {
        rewardedAd->show();
    } else {
        PrintStatus("Rewarded ad is not ready yet.");
    }
}

// Unlike the other formats, this one arrives through a callback as an object already loaded, so
// its events are subscribed there and the table has no load rows for it. For example, after
// pide_publi sets `cual` to 0 and the rewarded ad fails, a successful load here makes it 2; a
// failed one leaves it at 0 and requests an interstitial, which ensena_video can then show.
void AdController::RequestAndLoadRewardedInterstitialAd() {
    PrintStatus("Requesting Rewarded Interstitial ad.");
    if (!sdk_) return;
    AdRequest request = CreateAdRequest();
    sdk_->load_rewarded_interstitial(
        settings_.ad_unit_rewarded_interstitial, request,
        guarded([this](std::shared_ptr<RewardedInterstitialAd> ad, std::optional<AdError> error) {
            // A missing ad counts as a failure even without an error, and is reported as "no ad".
            if (error || !ad) {
                PrintStatus("Rewarded Interstitial ad load failed with error: " +
                            (error ? error->to_string() : std::string("no ad")));
                RequestAndLoadInterstitialAd();
                return;
            }
            rewardedInterstitialAd = ad;
            PrintStatus("Rewarded Interstitial ad loaded.");
            // Set only once the ad is stored, so that a 2 is never recorded ahead of the object
            // ensena_video will look for.
            cual = 2;

            subscribe_events(*ad);
        }));
}

void AdController::ShowRewardedInterstitialAd() {
    if (rewardedInterstitialAd) {
        rewardedInterstitialAd->show(guarded([this](const Reward& reward) {
            PrintStatus("Rewarded Interstitial ad Rewarded : " + number_text(reward.amount));
        }));
    } else {
        PrintStatus("Rewarded Interstitial ad is not ready yet.");
    }
}

// Shows the format that `cual` names: 1 the rewarded ad, 2 the rewarded interstitial, 0 the plain
// interstitial. The grant takes a different way for each: the earned_reward row for 1, the
// callback passed to show for 2, and for 0 interstitial_closed, if its flag is set when the ad
// closes.
void AdController::ensena_video() {
    rt::log("ensena hechizo " + std::to_string(cual));

    // Each test reads `cual` as it is at that moment: an SDK that raises a callback during a
    // show call may change it, and a later test then fires within this same message.
    if (cual == 1) {
        if (!rewardedAd) return;
        // `cual` 1 means the rewarded ad has loaded; the SDK is not asked again.
        rewardedAd->show();
    }
    if (cual == 2) {
        if (!rewardedInterstitialAd) return;
        rewardedInterstitialAd->show(guarded([this](const Reward& reward) {
            PrintStatus("Rewarded Interstitial ad Rewarded : " + number_text(reward.amount));
            toma_premio();
        }));
    }
    // With nothing loaded this does nothing, and unlike ShowInterstitialAd it neither prints a
    // status nor starts a request.
    if (cual == 0 && interstitialAd && interstitialAd->is_loaded()) interstitialAd->show();
}

// Resets `cual` first for the same reason as Init. Until a load succeeds, ensena_video falls to
// the plain interstitial.
void AdController::pide_publi() {
    cual = 0;
    RequestAndLoadRewardedAd();
}

// The grant is only a message to this component's own object; whatever handles "hechizo" there
// decides what it brings.
void AdController::toma_premio() { scene().send(object(), "hechizo"); }

void AdController::OpenAdInspector() {
    PrintStatus("Open ad Inspector.");
    if (!sdk_) return;
    // The callback receives an empty error when the inspector opened.
    sdk_->open_ad_inspector(guarded([this](std::optional<AdError> error) {
        if (error) {
            PrintStatus("ad Inspector failed to open with error: " + error->to_string());
        } else {
            PrintStatus("Ad Inspector opened successfully.");
        }
    }));
}

// The four ad entries tell only whether an object is held, not whether it has loaded.
void AdController::dump_state(nlohmann::json& out) const {
    out["npa"] = npa;
    out["cual"] = cual;
    out["bannerView"] = bannerView != nullptr;
    out["interstitialAd"] = interstitialAd != nullptr;
    out["rewardedAd"] = rewardedAd != nullptr;
    out["rewardedInterstitialAd"] = rewardedInterstitialAd != nullptr;
}

}  // namespace game
