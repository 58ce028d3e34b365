// The ad controller against a scripted SDK: each test decides when every callback arrives.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ads/ad_controller.h"
#include "ads/ad_probe.h"
#include "ads/fake_ad_sdk.h"
#include "reading/principal.h"
#include "support/test_engine.h"

namespace {

using namespace test_ads;
using Calls = std::vector<std::string>;

// Status lines quote this text, so the expected strings in the status-line table depend on it.
// Some lines carry just the message, as in "Banner ad failed to load with error: No fill.", and
// others add the code and domain, as in "No fill. (code 3, fake)".
const AdError kNoFill{3, "fake", "No fill."};
const AdError kExpired{2, "fake", "Ad expired."};

// Holds one engine, one fake SDK and one settings object per test. Tests drive the controller from
// two sides: scene messages through send(), and SDK events raised by hand on the fake's ads. They
// then compare the SDK call log, the text log and the probe's counters. Nothing is loaded until
// load(), so a test can still change settings or prefs first.
struct AdControllerTest : testing::Test {
    test::TestEngine t;
    FakeAdSdk sdk;
    platform::Settings settings = platform::Settings::defaults(test::assets_dir());

    AdControllerTest() {
        sdk.queue = &t.engine().main_thread();
        // The SDK has to be provided before a scene loads, because the controller looks for it at
        // scene start and logs an error when there is none.
        t.engine().services().provide<AdSdk>(&sdk);
        t.engine().services().provide<platform::Settings>(&settings);
        t.engine().registry().add<game::AdController>("AdController");
        t.engine().registry().add<AdProbe>("ad_probe");
        // This flag is static and outlives a test. InterstitialClosed sets it to true, and a
        // leftover true would make a later test's closed interstitial grant a spell, so it is
        // cleared here and again in the destructor.
        game::principal::muestro_video = false;
    }
    ~AdControllerTest() override { game::principal::muestro_video = false; }

    void load() { t.load_text(kTableScene); }
    rt::SceneObject& table() { return t.find("table"); }
    game::AdController& ads() { return *table().get_component<game::AdController>(); }
    AdProbe& probe() { return *table().get_component<AdProbe>(); }
    void send(const char* message) { t.scene().send(table(), message); }
    // Reads the controller's internal state through its own dump into a fresh JSON object, so each
    // call shows the present values. For ads such as "bannerView" the value tells whether a
    // reference is held, not whether the ad can be shown.
    nlohmann::json state() {
        nlohmann::json j;
        ads().dump_state(j);
        return j;
    }
    // The number that picks what ensena_video shows: 0 the interstitial if it is loaded, 1 the
    // rewarded ad, 2 the rewarded interstitial. Loading a format sets it, Init resets it to 0, and
    // a failure or dismissal leaves it as it was.
    int cual() { return state()["cual"].get<int>(); }
    // A position in the SDK call log. Passing it to calls_since() leaves out the calls made by a
    // test's setup.
    std::size_t mark() const { return sdk.calls.size(); }

    // Brings `cual` to 2: the rewarded ad fails to load and the rewarded interstitial loads.
    std::shared_ptr<FakeRewardedInterstitial> fall_to_rewarded_interstitial() {
        sdk.rewardeds.back()->on_ad_failed_to_load.raise(kNoFill);
        // The index is computed after the failure above, which makes the controller request a
        // rewarded interstitial and so appends a load. The last entry is that request; without the
        // failure the list could be empty and the subtraction would wrap around.
        return sdk.complete_rewarded_interstitial(sdk.rewarded_interstitial_loads.size() - 1, true);
    }
};

TEST_F(AdControllerTest, SceneStartConfiguresAndInitialisesButRequestsNoAd) {
    // Set before load(), since the device list is handed to the SDK at scene start.
    settings.test_device_id = "00112233445566778899AABBCCDDEEFF";
    load();
    EXPECT_EQ(sdk.app_pause, true);
    ASSERT_TRUE(sdk.configuration);
    // The explicit "not child-directed", not the unspecified default.
    EXPECT_EQ(sdk.configuration->tag_for_child_directed_treatment, ChildDirectedTreatment::no);
    EXPECT_EQ(sdk.configuration->test_device_ids, (Calls{"SIMULATOR", "00112233445566778899AABBCCDDEEFF"}));
    // The call log holds the initialisation alone, which proves that no ad was created or
    // requested. The pause setting and the configuration are recorded in fields of their own and
    // do not appear in it.
    EXPECT_EQ(sdk.calls, Calls{"initialize"});

    sdk.init_completions.at(0)({});
    // This line is expected once, unlike the other status lines, which come a second time from the
    // queue. Running frames gives such a copy the chance to show up and fail the count.
    t.frames(2);
    EXPECT_EQ(t.log().count("Initialization complete."), 1);
}

TEST_F(AdControllerTest, InitRequestsBannerInterstitialAndRewardedWithEveryCallbackSubscribed) {
    // One unit id is overridden and the others are left at their defaults, so the expected calls
    // show both that the setting is used and that it does not leak into the other formats.
    settings.ad_unit_banner = "custom/banner";
    load();
    const auto from = mark();
    send("Init");
    EXPECT_EQ(sdk.calls_since(from),
              (Calls{"banner1 create custom/banner top", "banner1 load npa=1",
                     "interstitial1 create orvanthe-offline/interstitial", "interstitial1 load npa=1",
                     "rewarded1 create orvanthe-offline/rewarded", "rewarded1 load npa=1"}));
    const auto& b = *sdk.banners[0];
    // A count of exactly 1 catches a forgotten subscription as well as a double one, which would
    // run the handler twice for one event.
    for (std::size_t n :
         {b.on_ad_loaded.handler_count(), b.on_ad_failed_to_load.handler_count(), b.on_ad_opening.handler_count(),
          b.on_ad_closed.handler_count(), b.on_paid_event.handler_count()})
        EXPECT_EQ(n, 1u);
    const auto& i = *sdk.interstitials[0];
    for (std::size_t n :
         {i.on_ad_loaded.handler_count(), i.on_ad_failed_to_load.handler_count(), i.on_ad_opening.handler_count(),
          i.on_ad_closed.handler_count(), i.on_ad_did_record_impression.handler_count(),
          i.on_ad_failed_to_show.handler_count(), i.on_paid_event.handler_count()})
        EXPECT_EQ(n, 1u);
    const auto& r = *sdk.rewardeds[0];
    for (std::size_t n : {r.on_ad_loaded.handler_count(), r.on_ad_failed_to_load.handler_count(),
                          r.on_ad_opening.handler_count(), r.on_ad_failed_to_show.handler_count(),
                          r.on_ad_closed.handler_count(), r.on_user_earned_reward.handler_count(),
                          r.on_ad_did_record_impression.handler_count(), r.on_paid_event.handler_count()})
        EXPECT_EQ(n, 1u);
    for (const auto& req : {b.loads[0], i.loads[0], r.loads[0]}) {
        EXPECT_EQ(req.keywords, Calls{"game"});
        EXPECT_EQ(req.extras.size(), 1u);
    }
}

TEST_F(AdControllerTest, InitTwiceDestroysAndRequestsAgainWithCualResetFirst) {
    load();
    send("Init");
    sdk.rewardeds[0]->on_ad_loaded.raise();
    ASSERT_EQ(cual(), 1);

    auto from = mark();
    send("Init");
    // The banner and the interstitial are destroyed just before their successors are created,
    // while the rewarded ad is replaced without a destroy call. The fake numbers its ads from 1,
    // so "banner2" is sdk.banners[1].
    EXPECT_EQ(
        sdk.calls_since(from),
        (Calls{"banner1 destroy", "banner2 create orvanthe-offline/banner top", "banner2 load npa=1",
               "interstitial1 destroy", "interstitial2 create orvanthe-offline/interstitial",
               "interstitial2 load npa=1", "rewarded2 create orvanthe-offline/rewarded", "rewarded2 load npa=1"}));
    EXPECT_EQ(cual(), 0);

    // The old rewarded ad is no longer the ready one.
    from = mark();
    // With cual back at 0 this message considers only the interstitial, and the new one has not
    // loaded, so no show call may appear.
    send("ensena_video");
    EXPECT_TRUE(sdk.calls_since(from).empty());

    // A rewarded ad that loads inside its load call keeps its 1: the reset comes before the request.
    sdk.rewarded_loads_at_once = true;
    send("Init");
    EXPECT_EQ(cual(), 1);
}

TEST_F(AdControllerTest, MessagesBeforeInit) {
    load();
    auto from = mark();
    send("ensena_video");
    EXPECT_TRUE(sdk.calls_since(from).empty());
    // No frame has run yet, so this counts the line written at once.
    EXPECT_EQ(t.log().count("ensena hechizo 0"), 1);

    // Without an interstitial to show, the message requests one and reports that it is not ready.
    // The single count below is again the direct line, as its queued copy waits for the next
    // frame.
    send("ensena_publi");
    EXPECT_EQ(sdk.calls_since(from),
              (Calls{"interstitial1 create orvanthe-offline/interstitial", "interstitial1 load npa=1"}));
    EXPECT_EQ(t.log().count("Interstitial ad is not ready yet."), 1);

    send("ShowRewardedAd");
    send("ShowRewardedInterstitialAd");
    t.frames(1);
    // Two entries stand for one message: the direct line plus the copy the queue writes during the
    // frame above.
    EXPECT_EQ(t.log().count("Rewarded ad is not ready yet."), 2);
    EXPECT_EQ(t.log().count("Rewarded Interstitial ad is not ready yet."), 2);

    // Init replaces the early interstitial.
    from = mark();
    send("Init");
    EXPECT_THAT(sdk.calls_since(from), testing::Contains("interstitial1 destroy"));
}

TEST_F(AdControllerTest, DestroyOperationsKeepTheReference) {
    load();
    send("Init");
    const auto from = mark();
    send("DestroyBannerAd");
    send("DestroyInterstitialAd");
    EXPECT_EQ(sdk.calls_since(from), (Calls{"banner1 destroy", "interstitial1 destroy"}));
    // A destroyed ad still counts as held. A check for a missing reference therefore cannot tell a
    // destroyed ad from a live one.
    EXPECT_TRUE(state()["bannerView"].get<bool>());
    EXPECT_TRUE(state()["interstitialAd"].get<bool>());
}

// --- The fallback chain ----------------------------------------------------------------------

TEST_F(AdControllerTest, RewardedLoadFailureFallsBackToRewardedInterstitialThenInterstitial) {
    load();
    send("Init");
    auto from = mark();
    sdk.rewardeds[0]->on_ad_failed_to_load.raise(kNoFill);
    EXPECT_EQ(sdk.calls_since(from), Calls{"rewarded_interstitial load orvanthe-offline/rewarded-interstitial npa=1"});

    from = mark();
    // Completes the first rewarded interstitial request as a failure, which moves the chain on to
    // its last step, a fresh interstitial that replaces the one from Init.
    sdk.complete_rewarded_interstitial(0, false);
    EXPECT_EQ(sdk.calls_since(from),
              (Calls{"interstitial1 destroy", "interstitial2 create orvanthe-offline/interstitial",
                     "interstitial2 load npa=1"}));
    EXPECT_EQ(cual(), 0);
    EXPECT_FALSE(state()["rewardedInterstitialAd"].get<bool>());

    // The interstitial has no fallback of its own: its failures are only logged.
    from = mark();
    // Index 1 is "interstitial2", the one the fallback just created. Raising events on index 0
    // would address the ad that was already destroyed.
    sdk.interstitials[1]->on_ad_failed_to_load.raise(kNoFill);
    sdk.interstitials[1]->on_ad_failed_to_show.raise(kExpired);
    EXPECT_TRUE(sdk.calls_since(from).empty());
}

TEST_F(AdControllerTest, ShowFailuresFallBackTheSameWay) {
    load();
    send("Init");
    sdk.rewardeds[0]->on_ad_loaded.raise();
    auto from = mark();
    send("ensena_video");
    // The event is raised after the show call has returned, so the fallback starts outside
    // ensena_video. EnsenaVideoReadsCualAfreshForEachFormat covers a failure that arrives inside
    // the call.
    sdk.rewardeds[0]->on_ad_failed_to_show.raise(kExpired);
    EXPECT_EQ(sdk.calls_since(from),
              (Calls{"rewarded1 show", "rewarded_interstitial load orvanthe-offline/rewarded-interstitial npa=1"}));
    EXPECT_EQ(cual(), 1);  // failures leave it alone

    auto ri = sdk.complete_rewarded_interstitial(0, true);
    EXPECT_EQ(cual(), 2);
    from = mark();
    send("ensena_video");
    ri->on_ad_failed_to_present_full_screen.raise(kExpired);
    EXPECT_EQ(sdk.calls_since(from),
              (Calls{"rewarded_interstitial1 show", "interstitial1 destroy",
                     "interstitial2 create orvanthe-offline/interstitial", "interstitial2 load npa=1"}));
    EXPECT_FALSE(state()["rewardedInterstitialAd"].get<bool>());
    // The reference is gone but cual still says 2, so code that acts on 2 must also check that
    // there is an ad to show.
    EXPECT_EQ(cual(), 2);
}

// --- ensena_video ----------------------------------------------------------------------------

struct VideoCase {
    // Used as the name of the generated test, so it must be unique and hold only letters, digits
    // and underscores, as GoogleTest requires.
    const char* name;
    int ready;  // the format made ready first: 0, 1 or 2
    bool interstitial_loaded;
    bool rewarded_interstitial_kept;  // for 2: false once it was dismissed
    Calls shows;
};

// The cases cover each value of cual. With ready 1 and a loaded interstitial, only "rewarded1
// show" is expected: the interstitial is not an extra or a fallback there. With ready 2 after a
// dismissal, cual stays 2 but the ad is gone, so nothing is shown, not even the loaded
// interstitial.
const VideoCase kVideoCases[] = {
    {"cual0_interstitial_not_loaded", 0, false, true, {}},
    {"cual0_interstitial_loaded", 0, true, true, {"interstitial1 show"}},
    {"cual1_beats_a_loaded_interstitial", 1, true, true, {"rewarded1 show"}},
    {"cual2_shows_the_rewarded_interstitial", 2, true, true, {"rewarded_interstitial1 show"}},
    {"cual2_after_dismissal_shows_nothing", 2, true, false, {}},
};

struct EnsenaVideo : AdControllerTest, testing::WithParamInterface<VideoCase> {};

TEST_P(EnsenaVideo, ShowsTheReadyFormatOnlyAndRequestsNothing) {
    const VideoCase& c = GetParam();
    load();
    send("Init");
    // Sets the fake's loaded state directly, without raising on_ad_loaded, so that the case
    // controls it independently of the events.
    sdk.interstitials[0]->loaded = c.interstitial_loaded;
    if (c.ready == 1) sdk.rewardeds[0]->on_ad_loaded.raise();
    if (c.ready == 2) {
        auto ri = fall_to_rewarded_interstitial();
        if (!c.rewarded_interstitial_kept) ri->on_ad_did_dismiss_full_screen.raise();
    }
    // Stops the case if the setup did not reach the wanted state; otherwise an empty list of shows
    // could pass for the wrong reason.
    ASSERT_EQ(cual(), c.ready);

    t.frames(1);  // the queue's copies of the setup's status lines
    const auto from = mark();
    t.log().clear();
    send("ensena_video");
    t.frames(1);
    EXPECT_EQ(sdk.calls_since(from), c.shows);
    // Compares the whole log, so the line must come once without a queued copy, and a "not ready"
    // or "Requesting" line would fail the test too.
    EXPECT_EQ(t.log().texts(), Calls{"ensena hechizo " + std::to_string(c.ready)});
}

INSTANTIATE_TEST_SUITE_P(Cases, EnsenaVideo, testing::ValuesIn(kVideoCases),
                         [](const testing::TestParamInfo<VideoCase>& i) { return std::string(i.param.name); });

TEST_F(AdControllerTest, EnsenaVideoReadsCualAfreshForEachFormat) {
    // The rewarded ad fails inside its show call and the rewarded interstitial loads inside its
    // load call: `cual` turns 2 while the message runs, so the same message shows it.
    load();
    send("Init");
    sdk.rewardeds[0]->on_ad_loaded.raise();
    // Makes the fake answer a rewarded interstitial load within the load call itself, which
    // together with on_show below puts the whole fallback inside one message.
    sdk.complete_loads_at_once = true;
    sdk.rewardeds[0]->on_show = [this] { sdk.rewardeds[0]->on_ad_failed_to_show.raise(kExpired); };
    const auto from = mark();
    send("ensena_video");
    // The last entry is the point of the test. If cual were read once at the start of the message,
    // it would still be 1 after the rewarded ad and the rewarded interstitial would not be shown.
    EXPECT_EQ(sdk.calls_since(from),
              (Calls{"rewarded1 show", "rewarded_interstitial load orvanthe-offline/rewarded-interstitial npa=1",
                     "rewarded_interstitial1 show"}));
}

// --- The reward path to "hechizo" ------------------------------------------------------------

TEST_F(AdControllerTest, RewardedAdRewardSendsHechizo) {
    load();
    send("Init");
    sdk.rewardeds[0]->on_ad_loaded.raise();
    send("ensena_video");
    // Showing the ad grants nothing; the spell comes with the reward event. Closing the ad
    // afterwards must not add a second one, as the last expectation checks.
    EXPECT_EQ(probe().spells, 0);
    sdk.rewardeds[0]->on_user_earned_reward.raise(Reward{"spell", 1});
    EXPECT_EQ(probe().spells, 1);
    EXPECT_EQ(probe().hooks, (std::vector<int>{loaded, earned_reward}));
    sdk.rewardeds[0]->on_ad_closed.raise();
    EXPECT_EQ(probe().spells, 1);
}

TEST_F(AdControllerTest, RewardedInterstitialGrantsOnItsRewardAndOnEachPaidEvent) {
    load();
    send("Init");
    auto ri = fall_to_rewarded_interstitial();
    send("ensena_video");
    ASSERT_TRUE(ri->reward_callback);
    ri->reward_callback(Reward{"spell", 1});
    ri->on_paid_event.raise(AdValue{"EUR", 12000});
    // One spell from the reward callback and one from the paid event. The two paths grant
    // independently, so a single viewing can count twice.
    EXPECT_EQ(probe().spells, 2);

    // Shown through its own operation, its reward is only logged; its paid events still grant.
    ri->reward_callback = nullptr;
    // The callback was cleared above so that the next assertion proves this message installs one
    // of its own, rather than finding the one left by ensena_video.
    send("ShowRewardedInterstitialAd");
    ASSERT_TRUE(ri->reward_callback);
    ri->reward_callback(Reward{"spell", 1});
    EXPECT_EQ(probe().spells, 2);
    t.frames(1);
    // Two rewards were raised, one per way of showing the ad, and each is logged at once and again
    // from the queue. No frame ran before the one above, so all four entries are counted here.
    EXPECT_EQ(t.log().count("Rewarded Interstitial ad Rewarded : 1"), 4);
}

struct ClosedCase {
    bool muestro_video;
    int spells;
};
struct InterstitialClosed : AdControllerTest, testing::WithParamInterface<ClosedCase> {};

TEST_P(InterstitialClosed, RequestsANewOneAndGrantsOnlyWhileTheVideoIsPending) {
    load();
    send("Init");
    sdk.interstitials[0]->loaded = true;
    send("ensena_publi");  // a reading starts while the spell offer may be pending
    // Set after the show and before the close, because the flag's value at the close event decides
    // the grant.
    game::principal::muestro_video = GetParam().muestro_video;
    const auto from = mark();
    sdk.interstitials[0]->on_ad_closed.raise();
    EXPECT_EQ(sdk.calls_since(from),
              (Calls{"interstitial1 destroy", "interstitial2 create orvanthe-offline/interstitial",
                     "interstitial2 load npa=1"}));
    EXPECT_EQ(probe().spells, GetParam().spells);
}

// With the flag true the close gives one spell, with it false none. The replacement interstitial
// is requested in both cases.
INSTANTIATE_TEST_SUITE_P(Flag, InterstitialClosed, testing::Values(ClosedCase{true, 1}, ClosedCase{false, 0}));

// --- npa -------------------------------------------------------------------------------------

struct NpaStep {
    // An empty value leaves the stored consent alone, so the step repeats the request with the
    // same consent.
    std::optional<int> consent;  // "result_gdpr_sdk" stored before the request; none: unchanged
    const char* npa;             // the extra the request carries
};
struct NpaCase {
    const char* name;
    std::optional<int> consent_at_start;
    std::vector<NpaStep> steps;
};

// Missing consent behaves like a declined one. The sticky case starts with consent 1 and sends
// "0"; storing 0 turns the next request to "1"; storing 1 again does not bring "0" back, because
// the controller keeps its 1 for the rest of the scene.
const NpaCase kNpaCases[] = {
    {"nothing_stored", std::nullopt, {{std::nullopt, "1"}, {std::nullopt, "1"}}},
    {"declined", 0, {{std::nullopt, "1"}}},
    {"agreed", 1, {{std::nullopt, "0"}, {std::nullopt, "0"}}},
    {"sticky_once_1", 1, {{std::nullopt, "0"}, {0, "1"}, {1, "1"}}},
};

struct Npa : AdControllerTest, testing::WithParamInterface<NpaCase> {};

TEST_P(Npa, FollowsTheConsentAndNeverGoesBackToZero) {
    // Stored before load(), so that the consent is already in place when the controller starts.
    if (GetParam().consent_at_start) t.engine().prefs().set("result_gdpr_sdk", *GetParam().consent_at_start);
    load();
    for (const NpaStep& step : GetParam().steps) {
        if (step.consent) t.engine().prefs().set("result_gdpr_sdk", *step.consent);
        send("RequestBannerAd");
        const AdRequest& r = sdk.banners.back()->loads.back();
        EXPECT_EQ(r.extras.at("npa"), step.npa);
        EXPECT_EQ(r.keywords, Calls{"game"});
    }
    // The controller's own number must agree with the extra sent by the last request, which ties
    // the dumped state to what the SDK received.
    EXPECT_EQ(state()["npa"].get<int>(), std::string(GetParam().steps.back().npa) == "1" ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Npa, testing::ValuesIn(kNpaCases),
                         [](const testing::TestParamInfo<NpaCase>& i) { return std::string(i.param.name); });

// --- Status lines ----------------------------------------------------------------------------

TEST_F(AdControllerTest, EveryStatusLineIsWrittenOnceAtOnceAndOnceFromTheQueue) {
    load();
    sdk.init_completions.at(0)({});
    t.frames(1);
    ASSERT_EQ(t.log().count("Initialization complete."), 1);

    // One step of the table. Lines in `twice` must appear once right after `act` and a second time
    // after a frame; lines in `once` appear directly with no copy. `hook` is the one scene hook
    // the step must fire, where 0 means that none may fire.
    struct Row {
        const char* what;
        std::function<void()> act;
        Calls twice;
        Calls once = {};
        int hook = 0;
    };
    auto& s = sdk;
    // These look up the newest ad on every call. Init and the fallbacks create new ads while the
    // table runs, so a reference taken here would go on pointing at a replaced one.
    auto banner = [&] { return s.banners.back(); };
    auto inter = [&] { return s.interstitials.back(); };
    auto rewarded = [&] { return s.rewardeds.back(); };
    auto ri = [&] { return s.rewarded_interstitials.back(); };
    // The rows share one controller and depend on their order. For example, "rewarded failed to
    // show" makes rewarded interstitial request 0, which the next row fails, and "rewarded failed
    // to load" makes request 1, which the row after it completes. Moving or inserting a row can
    // shift these indexes and the value of cual that "ensena_video" prints.
    const std::vector<Row> rows = {
        {"Init",
         [&] { send("Init"); },
         {"Requesting Banner ad.", "Requesting Interstitial ad.", "Requesting Rewarded ad."}},
        {"banner loaded", [&] { banner()->on_ad_loaded.raise(); }, {"Banner ad loaded."}, {}, loaded},
        {"banner failed",
         [&] { banner()->on_ad_failed_to_load.raise(kNoFill); },
         {"Banner ad failed to load with error: No fill."},
         {},
         failed_to_load},
        {"banner opening", [&] { banner()->on_ad_opening.raise(); }, {"Banner ad opening."}, {}, opening},
        {"banner closed", [&] { banner()->on_ad_closed.raise(); }, {"Banner ad closed."}, {}, closed},
        {"banner paid",
         [&] {
             // The amount does not fit in 32 bits, so a narrowing conversion on the way to the
             // text would change the digits.
             banner()->on_paid_event.raise(AdValue{"EUR", 1234567890123});
         },
         {"Banner ad received a paid event. (currency: EUR, value: 1234567890123"}},
        {"interstitial loaded", [&] { inter()->on_ad_loaded.raise(); }, {"Interstitial ad loaded."}, {}, loaded},
        {"interstitial failed",
         [&] { inter()->on_ad_failed_to_load.raise(kNoFill); },
         {"Interstitial ad failed to load with error: No fill."},
         {},
         failed_to_load},
        {"interstitial opening", [&] { inter()->on_ad_opening.raise(); }, {"Interstitial ad opening."}, {}, opening},
        {"interstitial impression",
         [&] { inter()->on_ad_did_record_impression.raise(); },
         {"Interstitial ad recorded an impression."}},
        {"interstitial failed to show",
         [&] { inter()->on_ad_failed_to_show.raise(kExpired); },
         {"Interstitial ad failed to show."}},
        // Beyond a double's exact range: the amount must be printed as the integer it is.
        {"interstitial paid",
         [&] {
             // This is 2 to the power 53, plus 1. Passing through a double would round it to
             // 9007199254740992 and the expected line would not match.
             inter()->on_paid_event.raise(AdValue{"USD", 9007199254740993});
         },
         {"Interstitial ad received a paid event. (currency: USD, value: 9007199254740993"}},
        {"interstitial closed",
         [&] { inter()->on_ad_closed.raise(); },
         {"Interstitial ad closed.", "Requesting Interstitial ad."},
         {},
         closed},
        {"rewarded loaded", [&] { rewarded()->on_ad_loaded.raise(); }, {"Reward ad loaded."}, {}, loaded},
        {"rewarded opening", [&] { rewarded()->on_ad_opening.raise(); }, {"Reward ad opening."}, {}, opening},
        {"rewarded impression",
         [&] { rewarded()->on_ad_did_record_impression.raise(); },
         {"Reward ad recorded an impression."}},
        {"rewarded paid",
         [&] {
             rewarded()->on_paid_event.raise(AdValue{"EUR", 7});
         },
         {"Rewarded ad received a paid event. (currency: EUR, value: 7"}},
        {"rewarded reward",
         [&] {
             // A fractional amount must keep its fraction, while the whole amount 10 further down
             // must print without a decimal point.
             rewarded()->on_user_earned_reward.raise(Reward{"spell", 2.5});
         },
         {"User earned Reward ad reward: 2.5"},
         {},
         earned_reward},
        {"rewarded closed", [&] { rewarded()->on_ad_closed.raise(); }, {"Reward ad closed."}, {}, closed},
        {"rewarded failed to show",
         [&] { rewarded()->on_ad_failed_to_show.raise(kExpired); },
         {"Reward ad failed to show with error: Ad expired.", "Requesting Rewarded Interstitial ad."},
         {},
         failed_to_show},
        {"rewarded interstitial load failed",
         [&] { s.complete_rewarded_interstitial(0, false); },
         {"Rewarded Interstitial ad load failed with error: No fill. (code 3, fake)", "Requesting Interstitial ad."}},
        {"rewarded failed to load",
         [&] { rewarded()->on_ad_failed_to_load.raise(kNoFill); },
         {"Reward ad failed to load.", "Requesting Rewarded Interstitial ad."},
         {},
         failed_to_load},
        {"rewarded interstitial loaded",
         [&] { s.complete_rewarded_interstitial(1, true); },
         {"Rewarded Interstitial ad loaded."}},
        {"rewarded interstitial presented",
         [&] { ri()->on_ad_did_present_full_screen.raise(); },
         {"Rewarded Interstitial ad presented."}},
        {"rewarded interstitial impression",
         [&] { ri()->on_ad_did_record_impression.raise(); },
         {"Rewarded Interstitial ad recorded an impression."}},
        {"rewarded interstitial paid",
         [&] {
             ri()->on_paid_event.raise(AdValue{"EUR", 3});
         },
         {"Rewarded Interstitial ad received a paid event. (currency: EUR, value: 3"}},
        {"rewarded interstitial reward",
         [&] {
             // The reward callback is handed over by the show call, so the ad has to be shown
             // before the next line can invoke it.
             send("ShowRewardedInterstitialAd");
             ri()->reward_callback(Reward{"spell", 10});
         },
         {"Rewarded Interstitial ad Rewarded : 10"}},
        {"rewarded interstitial dismissed",
         [&] { ri()->on_ad_did_dismiss_full_screen.raise(); },
         {"Rewarded Interstitial ad dismissed."}},
        {"rewarded interstitial gone",
         [&] { send("ShowRewardedInterstitialAd"); },
         {"Rewarded Interstitial ad is not ready yet."}},
        {"ensena_video", [&] { send("ensena_video"); }, {}, {"ensena hechizo 2"}},
        {"rewarded interstitial failed to present",
         [&] { ri()->on_ad_failed_to_present_full_screen.raise(kExpired); },
         {"Rewarded Interstitial ad failed to present with error: Ad expired.", "Requesting Interstitial ad."}},
        {"interstitial not ready",
         [&] { send("ShowInterstitialAd"); },
         {"Interstitial ad is not ready yet.", "Requesting Interstitial ad."}},
        {"inspector", [&] { send("OpenAdInspector"); }, {"Open ad Inspector."}},
        {"inspector opened",
         [&] { s.inspector_completions.at(0)(std::nullopt); },
         {"Ad Inspector opened successfully."}},
        {"inspector failed",
         [&] {
             // Invokes the same stored completion a second time, now with an error, so both
             // outcomes are tested from a single OpenAdInspector message.
             s.inspector_completions.at(0)(AdError{1, "fake", "Not available."});
         },
         {"ad Inspector failed to open with error: Not available. (code 1, fake)"}},
    };

    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Cleared for each row, so that the counts and hooks below belong to this step alone.
        t.log().clear();
        probe().hooks.clear();
        row.act();
        for (const auto& line : row.twice) EXPECT_EQ(t.log().count(line), 1) << line << " (before the queue ran)";
        // Lets the queue write its copies. It also empties the queue before the next row, whose
        // counts would otherwise include lines from this one.
        t.frames(1);
        for (const auto& line : row.twice) EXPECT_EQ(t.log().count(line), 2) << line;
        for (const auto& line : row.once) EXPECT_EQ(t.log().count(line), 1) << line;
        // Compares the full list, so a hook fired twice, or fired in a row that names none, fails
        // as well.
        EXPECT_EQ(probe().hooks, row.hook ? std::vector<int>{row.hook} : std::vector<int>{});
        EXPECT_EQ(t.log().count("Initialization complete."), 0);
    }
}

// --- Lifetime and bad scenes -----------------------------------------------------------------

TEST_F(AdControllerTest, CallbacksAfterTheSceneIsGoneAreIgnored) {
    load();
    send("Init");
    // This request and the inspector call below leave two more completions open, so that every
    // kind of callback raised later has something pending when the scene goes away.
    send("RequestAndLoadRewardedInterstitialAd");
    send("OpenAdInspector");
    // Loading another scene destroys the controller along with its scene. The new scene has a
    // probe but no controller, so any status line logged later can come only from a callback that
    // outlived its owner.
    t.load_text(R"({"objects": [{"name": "elsewhere", "components": [{"type": "ad_probe"}]}]})", "other");
    t.frames(1);
    t.log().clear();

    // The fake still holds the old ads and completions, so they can be raised although their
    // subscriber is gone. The frame that follows would bring out a line that a late callback had
    // put on the queue.
    sdk.init_completions.at(0)({});
    sdk.banners[0]->on_ad_loaded.raise();
    sdk.interstitials[0]->on_ad_closed.raise();
    sdk.rewardeds[0]->on_user_earned_reward.raise(Reward{"spell", 1});
    sdk.complete_rewarded_interstitial(0, true);
    sdk.inspector_completions.at(0)(std::nullopt);
    t.frames(1);
    EXPECT_TRUE(t.log().texts().empty());
}

// Builds its own engine because the fixture always provides an SDK.
TEST(AdControllerAlone, WithoutAnSdkItSaysSoAndRequestsNothing) {
    test::TestEngine t;
    t.engine().registry().add<game::AdController>("AdController");
    t.engine().registry().add<AdProbe>("ad_probe");
    t.load_text(kTableScene);
    EXPECT_TRUE(t.log().contains("error: AdController: no advertising SDK is provided"));
    t.scene().send(t.find("table"), "Init");
    t.scene().send(t.find("table"), "ensena_video");
    t.scene().send(t.find("table"), "OpenAdInspector");
    t.frames(2);
    // Init still writes its status line, but just once even after two frames: without an SDK no
    // copy comes from the queue.
    EXPECT_EQ(t.log().count("Requesting Banner ad."), 1);
}

TEST(AdControllerScene, FpsMeterIsOptionalButMustBeATextWhenSet) {
    test::TestEngine t;
    t.engine().registry().add<game::AdController>("AdController");
    // Returns the issues found instead of failing the test, so a scene that is wrong on purpose
    // can be examined. Here "meter" exists but has no text component.
    const auto issues = t.engine().load_text_now(R"({"objects": [
      {"name": "table", "components": [{"type": "AdController", "fpsMeter": "meter"}]},
      {"name": "meter"}]})",
                                                 "bad");
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].code, rt::LoadError::missing_component);
    // The place of the issue must name the field, so that whoever reads the report can find the
    // bad reference in the scene.
    EXPECT_NE(issues[0].where.find("fpsMeter"), std::string::npos);

    EXPECT_TRUE(t.engine()
                    .load_text_now(R"({"objects": [
      {"name": "table", "components": [{"type": "AdController", "fpsMeter": "meter", "showFpsMeter": false}]},
      {"name": "meter", "components": [{"type": "text"}]}]})",
                                   "good")
                    .empty());
    // A scene that leaves fpsMeter out must raise no issue. FieldBuilder::with_component reports
    // an unset reference as dangling_reference, so putting that constraint on this field would
    // break this case.
    EXPECT_TRUE(
        t.engine()
            .load_text_now(R"({"objects": [{"name": "table", "components": [{"type": "AdController"}]}]})", "bare")
            .empty());
}

}  // namespace
