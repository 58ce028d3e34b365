// The offline ad network on a headless engine: latency and delivery, fill and failure settings,
// units, the request record, full-screen ads headless and windowed, and its worker thread.

#include <atomic>
#include <set>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/ads/offline_ad_network.h"
#include "support/test_engine.h"

namespace {

using namespace platform::ads;
using Events = std::vector<std::string>;

// The default request used by most tests. The record test passes "0" or "1" explicitly because it
// compares the npa extra it gets back.
AdRequest game_request(const char* npa = "1") { return AdRequest{}.add_keyword("game").add_extra("npa", npa); }

// Indexes kOfflineUnits by the enum value, so the order of that table has to follow AdFormat.
std::string unit(AdFormat f) { return kOfflineUnits[static_cast<int>(f)]; }

// Fixture shared by the tests. A test calls make() first, since net is null until then, creates
// ads and hooks them up with watch(), steps frames through t, then compares the strings collected
// in events.
struct Network : testing::Test {
    test::TestEngine t;
    std::unique_ptr<OfflineAdNetwork> net;
    Events events;  // "what frame" for every event raised
    // Set once and not cleared, so one check at the end of a test covers each event that went
    // through note().
    bool off_main_thread = false;
    // Taken while the fixture is constructed, on the same thread that later runs the test body and
    // steps the frames.
    const std::thread::id main_thread = std::this_thread::get_id();

    // Resets the network while events and the engine still exist. Left to member order, events
    // would be destroyed before net, because members go in reverse order of declaration.
    ~Network() override { net.reset(); }

    // Builds the network from a settings string such as "latency=50,inspector=fail". A setting
    // that does not parse fails the test here, and errors.front() is evaluated only in that case,
    // so the empty vector is not read. With auto_close true a full-screen ad ends by itself, as on
    // a headless run; with false it waits for close_full_screen().
    void make(const std::string& ads = "", bool auto_close = true, std::function<std::string()> language = {}) {
        OfflineNetworkConfig c;
        std::vector<std::string> errors;
        c.options = NetworkOptions::parse(ads, &errors);
        EXPECT_TRUE(errors.empty()) << errors.front();
        c.auto_close = auto_close;
        c.language = std::move(language);
        net = std::make_unique<OfflineAdNetwork>(t.engine(), std::move(c));
    }

    // Appends the current frame number, so a load answered in frame 6 reads "loaded 6". Tests use
    // this to check order and timing together. The vector has no lock; a call from another thread
    // is flagged rather than guarded against.
    void note(const std::string& what) {
        if (std::this_thread::get_id() != main_thread) off_main_thread = true;
        events.push_back(what + " " + std::to_string(t.frame()));
    }
    // The generic parameter pack lets one handler fit events with different arguments, which it
    // ignores. The label is captured by value, so it lives as long as the subscription, while the
    // captured fixture must outlive it.
    auto noting(std::string what) {
        return [this, what](auto&&...) { note(what); };
    }
    // Frames until no answer is pending (at most `limit` frames).
    void settle(int limit = 600) {
        // Checks idle() before each step, so nothing advances when no answer is pending. The limit
        // of 600 frames, 10 seconds at 60 fps, keeps a lost answer from hanging the run. Reaching
        // it reports no failure, so callers must assert the outcome themselves.
        for (int i = 0; i < limit && !net->idle(); ++i) t.frames(1);
    }

    // The watch() overloads translate each format's events into the same short labels. Load
    // failures become "failed" plus the error code, followed by the frame that note() adds.
    void watch(BannerView& b) {
        b.on_ad_loaded.subscribe(noting("loaded"));
        b.on_ad_failed_to_load.subscribe([this](const AdError& e) { note("failed " + std::to_string(e.code)); });
        b.on_ad_opening.subscribe(noting("opening"));
        b.on_ad_closed.subscribe(noting("closed"));
        b.on_paid_event.subscribe(noting("paid"));
    }
    // A failure to show is labelled "show failed", which keeps it apart from a failed load. The
    // paid label carries currency and value, for example "paid EUR 8000", so tests can check the
    // amount.
    void watch(InterstitialAd& i) {
        i.on_ad_loaded.subscribe(noting("loaded"));
        i.on_ad_failed_to_load.subscribe([this](const AdError& e) { note("failed " + std::to_string(e.code)); });
        i.on_ad_opening.subscribe(noting("opening"));
        i.on_ad_closed.subscribe(noting("closed"));
        i.on_ad_did_record_impression.subscribe(noting("impression"));
        i.on_ad_failed_to_show.subscribe([this](const AdError& e) { note("show failed " + std::to_string(e.code)); });
        i.on_paid_event.subscribe(
            [this](const AdValue& v) { note("paid " + v.currency_code + " " + std::to_string(v.value)); });
    }
    void watch(RewardedAd& r) {
        r.on_ad_loaded.subscribe(noting("loaded"));
        r.on_ad_failed_to_load.subscribe([this](const AdError& e) { note("failed " + std::to_string(e.code)); });
        r.on_ad_opening.subscribe(noting("opening"));
        r.on_ad_failed_to_show.subscribe([this](const AdError& e) { note("show failed " + std::to_string(e.code)); });
        r.on_ad_closed.subscribe(noting("closed"));
        r.on_user_earned_reward.subscribe([this](const Reward& w) { note("reward " + w.type); });
        r.on_ad_did_record_impression.subscribe(noting("impression"));
        r.on_paid_event.subscribe(noting("paid"));
    }
    // This format has no load events to watch, since its load is answered through the callback of
    // load_rewarded_interstitial(). Its reward also arrives through a callback, the one given to
    // show().
    void watch(RewardedInterstitialAd& r) {
        r.on_ad_did_present_full_screen.subscribe(noting("presented"));
        r.on_ad_did_dismiss_full_screen.subscribe(noting("dismissed"));
        r.on_ad_failed_to_present_full_screen.subscribe(
            [this](const AdError& e) { note("present failed " + std::to_string(e.code)); });
        r.on_paid_event.subscribe(
            [this](const AdValue& v) { note("paid " + v.currency_code + " " + std::to_string(v.value)); });
        r.on_ad_did_record_impression.subscribe(noting("impression"));
    }

    // Returns an ad that is ready to show. The load events are cleared, so what a test finds in
    // events afterwards comes from show() onwards. The caller has to keep the pointer, because a
    // dropped ad raises nothing.
    std::shared_ptr<InterstitialAd> loaded_interstitial() {
        auto i = net->create_interstitial(unit(AdFormat::interstitial));
        watch(*i);
        i->load_ad(game_request());
        settle();
        EXPECT_TRUE(i->is_loaded());
        events.clear();
        return i;
    }
    // Same steps as for the interstitial, but without checking that the load succeeded.
    std::shared_ptr<RewardedAd> loaded_rewarded() {
        auto r = net->create_rewarded(unit(AdFormat::rewarded));
        watch(*r);
        r->load_ad(game_request());
        settle();
        events.clear();
        return r;
    }
    // Returns null if the load fails, so callers assert the pointer before using it. The ad exists
    // only once the answer arrives, which is why watch() comes after settle().
    std::shared_ptr<RewardedInterstitialAd> loaded_rewarded_interstitial() {
        std::shared_ptr<RewardedInterstitialAd> ad;
        // The callback writes to a local variable, so the answer has to arrive during the settle()
        // below, before this method returns.
        net->load_rewarded_interstitial(
            unit(AdFormat::rewarded_interstitial), game_request(),
            [&](std::shared_ptr<RewardedInterstitialAd> a, std::optional<AdError>) { ad = a; });
        settle();
        if (ad) watch(*ad);
        return ad;
    }
};

TEST_F(Network, LoadsAreAnsweredAfterTheLatencyOnTheMainThreadNeverInsideTheCall) {
    make("latency=100");
    auto i = net->create_interstitial(unit(AdFormat::interstitial));
    watch(*i);
    i->load_ad(game_request());
    EXPECT_TRUE(events.empty());
    t.frames(5);  // 83 ms
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(i->is_loaded());
    t.frames(1);  // 100 ms
    // Comparing the whole list checks three things at once: the answer came in frame 6, it was a
    // success, and nothing else was raised.
    EXPECT_EQ(events, Events{"loaded 6"});
    EXPECT_TRUE(i->is_loaded());
    EXPECT_FALSE(off_main_thread);
}

TEST_F(Network, DefaultLatencyVariesBetween50And200Milliseconds) {
    make();
    std::vector<std::shared_ptr<InterstitialAd>> ads;
    // No frame is stepped inside this loop, so all 40 loads start in frame 0 and the frame number
    // in an event is its delay. At 60 fps, 50 ms is 3 frames and 200 ms is 12.
    for (int n = 0; n < 40; ++n) {
        ads.push_back(net->create_interstitial(unit(AdFormat::interstitial)));
        watch(*ads.back());
        ads.back()->load_ad(game_request());
    }
    settle();
    ASSERT_EQ(events.size(), 40u);
    std::set<std::string> frames(events.begin(), events.end());
    // The permitted range holds ten frame numbers, 3 to 12. Seeing at least four of them among 40
    // loads shows that the delay varies.
    EXPECT_GT(frames.size(), 3u);  // not one fixed delay
    for (const auto& e : events) {
        const int frame = std::stoi(e.substr(e.find(' ') + 1));
        EXPECT_GE(frame, 3) << e;   // 50 ms at 60 fps
        EXPECT_LE(frame, 12) << e;  // 200 ms
    }
}

TEST_F(Network, AnEventIsNeverRaisedInTheFrameOfItsCall) {
    make("latency=0");
    // Starts from a frame other than 0, so the expected "loaded 4" means the frame after the call
    // and not some fixed number.
    t.frames(3);
    auto i = net->create_interstitial(unit(AdFormat::interstitial));
    watch(*i);
    i->load_ad(game_request());
    // Runs the queue by hand, as a later step of the same frame might. Even with zero latency the
    // answer must not be in it yet, so callers can rely on finishing their own frame first.
    t.engine().main_thread().run();  // the queue of this same frame
    EXPECT_TRUE(events.empty());
    t.frames(1);
    EXPECT_EQ(events, Events{"loaded 4"});
}

// One settings string with the result expected for each format. The array is indexed by the
// AdFormat value, so its order must match the enum.
struct FillCase {
    const char* ads;
    bool fills[kAdFormatCount];  // banner, interstitial, rewarded, rewarded interstitial
};
// The last row shows that a setting for one format overrides "all", leaving only the banner to
// fill, and that a space after the comma is accepted.
const FillCase kFillCases[] = {
    {"", {true, true, true, true}},
    {"rewarded=fail", {true, true, false, true}},
    {"rewarded=fail,rewarded_interstitial=fail", {true, true, false, false}},
    {"all=fail, banner=fill", {true, false, false, false}},
};
struct NetworkFill : Network, testing::WithParamInterface<FillCase> {};

TEST_P(NetworkFill, EachFormatFillsOrFailsAsSet) {
    make(GetParam().ads);
    auto b = net->create_banner(unit(AdFormat::banner), AdSize::banner, AdPosition::top);
    auto i = net->create_interstitial(unit(AdFormat::interstitial));
    auto r = net->create_rewarded(unit(AdFormat::rewarded));
    std::optional<AdError> ri_error;
    bool ri_loaded = false;
    // Starts as four empty strings. A format that never answers therefore matches neither "fill"
    // nor "fail 3" and fails the comparison below.
    Events outcome(4);
    b->on_ad_loaded.subscribe([&] { outcome[0] = "fill"; });
    b->on_ad_failed_to_load.subscribe([&](const AdError& e) { outcome[0] = "fail " + std::to_string(e.code); });
    i->on_ad_loaded.subscribe([&] { outcome[1] = "fill"; });
    i->on_ad_failed_to_load.subscribe([&](const AdError& e) { outcome[1] = "fail " + std::to_string(e.code); });
    r->on_ad_loaded.subscribe([&] { outcome[2] = "fill"; });
    r->on_ad_failed_to_load.subscribe([&](const AdError& e) { outcome[2] = "fail " + std::to_string(e.code); });
    b->load_ad(game_request());
    i->load_ad(game_request());
    r->load_ad(game_request());
    net->load_rewarded_interstitial(unit(AdFormat::rewarded_interstitial), game_request(),
                                    [&](std::shared_ptr<RewardedInterstitialAd> ad, std::optional<AdError> e) {
                                        ri_loaded = ad != nullptr;
                                        ri_error = e;
                                        // The error is read only when there is no ad, so a failure
                                        // without an error would break the callback's contract
                                        // here.
                                        outcome[3] = ad ? "fill" : "fail " + std::to_string(e->code);
                                    });
    settle();
    for (int f = 0; f < kAdFormatCount; ++f)
        EXPECT_EQ(outcome[f], GetParam().fills[f] ? "fill" : "fail 3") << to_string(static_cast<AdFormat>(f));
    // The answer has to hold exactly one of the two, an ad or an error.
    EXPECT_EQ(ri_loaded, !ri_error.has_value());
    if (ri_error) {
        // The message names the setting that caused the failure, so whoever reads it can tell a
        // configured failure from a real one.
        EXPECT_THAT(ri_error->message, testing::HasSubstr("rewarded_interstitial=fail"));
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, NetworkFill, testing::ValuesIn(kFillCases));

// A wrong unit is not rejected by create_interstitial(). It surfaces as a failed load with the
// invalid_request code, through the same event as other load failures.
TEST_F(Network, UnknownUnitsAndUnitsOfAnotherFormatFailWithAClearMessage) {
    make();
    struct Case {
        std::string unit;
        const char* message;
    };
    for (const Case& c : {Case{"someone-else/interstitial", "Unknown ad unit \"someone-else/interstitial\""},
                          Case{"orvanthe-offline/banner", "serves banner ads, not interstitial ads"},
                          Case{"", "Unknown ad unit \"\""}}) {
        auto i = net->create_interstitial(c.unit);
        std::optional<AdError> error;
        i->on_ad_failed_to_load.subscribe([&](const AdError& e) { error = e; });
        i->load_ad(game_request());
        settle();
        // Stops the test here if no failure arrived, because the lines below dereference the
        // optional.
        ASSERT_TRUE(error) << c.unit;
        EXPECT_EQ(error->code, static_cast<int>(OfflineError::invalid_request));
        EXPECT_EQ(error->domain, "orvanthe-offline");
        EXPECT_THAT(error->message, testing::HasSubstr(c.message));
    }
}

TEST_F(Network, RecordsEveryRequestAndTheGlobalSettings) {
    make("latency=50");
    net->set_ios_app_pause_on_background(true);
    net->set_request_configuration({ChildDirectedTreatment::no, {"SIMULATOR", "4F5256414E5448454F46464C494E4531"}});
    // An empty completion callback is accepted, and the call still counts as one initialization in
    // the record.
    net->initialize({});
    auto b = net->create_banner(unit(AdFormat::banner), AdSize::banner, AdPosition::top);
    b->load_ad(game_request("1"));
    // Thirty frames are half a second at 60 fps, which gives the later two requests their recorded
    // time of 0.5. It also leaves the 50 ms banner load ample time to finish, so the record
    // reports the banner as present.
    t.frames(30);
    // The unit is unknown and its load will fail, yet the request still appears in the record with
    // its unit as given.
    auto r = net->create_rewarded("someone-else/rewarded");
    r->load_ad(AdRequest{}.add_keyword("game").add_keyword("tarot").add_extra("npa", "0").add_extra("x", "y"));
    net->load_rewarded_interstitial(unit(AdFormat::rewarded_interstitial), game_request("0"), {});
    settle();

    nlohmann::json j = net->record_json();
    ASSERT_EQ(j["requests"].size(), 3u);
    const double times[] = {0.0, 0.5, 0.5};
    for (std::size_t n = 0; n < 3; ++n) {
        // Times are floating point, so they are compared with a tolerance and then erased. The
        // rest of each entry can then be compared exactly against the JSON below.
        EXPECT_NEAR(j["requests"][n]["time"].get<double>(), times[n], 1e-9);
        j["requests"][n].erase("time");
    }
    EXPECT_EQ(j["requests"], nlohmann::json::parse(R"([
      {"format": "banner", "unit": "orvanthe-offline/banner", "keywords": ["game"], "extras": {"npa": "1"}},
      {"format": "rewarded", "unit": "someone-else/rewarded", "keywords": ["game", "tarot"],
       "extras": {"npa": "0", "x": "y"}},
      {"format": "rewarded_interstitial", "unit": "orvanthe-offline/rewarded-interstitial", "keywords": ["game"],
       "extras": {"npa": "0"}}])"));
    EXPECT_EQ(j["configuration"]["child_directed"], "no");
    EXPECT_EQ(j["configuration"]["test_devices"],
              nlohmann::json::parse(R"(["SIMULATOR", "4F5256414E5448454F46464C494E4531"])"));
    EXPECT_EQ(j["app_pause_on_background"], true);
    EXPECT_EQ(j["initializations"], 1);
    EXPECT_EQ(j["banner"], true);
    EXPECT_TRUE(j["showing"].is_null());
}

// A long run keeps only the latest requests, oldest first, in the same record format.
TEST_F(Network, KeepsOnlyTheLatestRequests) {
    make("latency=10");
    auto i = net->create_interstitial(unit(AdFormat::interstitial));
    // Makes 36 requests more than the history holds. Those with keywords n0 to n35 drop out, so
    // n36 becomes the oldest one kept.
    const std::size_t made = kRequestHistory + 36;
    for (std::size_t n = 0; n < made; ++n) {
        i->load_ad(AdRequest{}.add_keyword("n" + std::to_string(n)));
        t.frames(1);
    }
    settle();
    ASSERT_EQ(net->requests().size(), kRequestHistory);
    EXPECT_EQ(net->requests().front().keywords, std::vector<std::string>{"n36"});
    EXPECT_EQ(net->requests().back().keywords, std::vector<std::string>{"n" + std::to_string(made - 1)});
    nlohmann::json j = net->record_json();
    ASSERT_EQ(j["requests"].size(), kRequestHistory);
    EXPECT_EQ(j["requests"][0]["keywords"], nlohmann::json::array({"n36"}));
    EXPECT_EQ(j["requests"][0]["unit"], unit(AdFormat::interstitial));
}

TEST_F(Network, InitialisationAndTheInspectorAnswerLater) {
    make("latency=50,inspector=fail");
    int completions = 0;
    net->initialize([&](const InitializationStatus& s) {
        ++completions;
        EXPECT_EQ(s.adapters.at("orvanthe-offline"), InitializationStatus::State::ready);
    });
    std::optional<AdError> inspector;
    // Kept apart from the error, because an empty optional alone could not distinguish an answer
    // without an error from no answer at all.
    bool inspector_answered = false;
    net->open_ad_inspector([&](std::optional<AdError> e) {
        inspector_answered = true;
        inspector = e;
    });
    EXPECT_EQ(completions, 0);
    settle();
    EXPECT_EQ(completions, 1);
    ASSERT_TRUE(inspector_answered);
    ASSERT_TRUE(inspector);
    EXPECT_THAT(inspector->message, testing::HasSubstr("inspector=fail"));
}

// --- Full-screen ads -------------------------------------------------------------------------

TEST_F(Network, HeadlessInterstitialShowsForItsDurationThenClosesByItself) {
    make("latency=50");
    auto i = loaded_interstitial();
    // Read after loading has finished, since that takes a number of frames that the test does not
    // fix.
    const auto shown_at = t.frame();
    i->show();
    // Showing uses the ad up at once, before any event is raised. The view also changes within the
    // call, while the events wait for the next frame.
    EXPECT_FALSE(i->is_loaded());
    platform::AdDisplay::View v = net->view();
    EXPECT_TRUE(v.full_screen);
    EXPECT_EQ(v.full_screen_image, "ads/interstitial.png");
    EXPECT_FALSE(v.full_screen_line.empty());
    EXPECT_FALSE(v.can_close);  // its close control comes after a second
    EXPECT_EQ(v.seconds_left, 0);
    EXPECT_TRUE(events.empty());

    t.frames(1);
    const auto f = std::to_string(shown_at + 1);
    EXPECT_EQ(events, (Events{"opening " + f, "impression " + f, "paid EUR 8000 " + f}));
    t.seconds(1.0);
    EXPECT_TRUE(net->view().can_close);
    // One frame plus 1.0 and 2.9 seconds is about 3.92 seconds, with the ad still up. The 0.2
    // seconds below bring it to about 4.12, with the ad gone, so the two checks bracket its
    // duration.
    t.seconds(2.9);
    EXPECT_EQ(events.size(), 3u);
    EXPECT_EQ(net->showing(), AdFormat::interstitial);
    t.seconds(0.2);
    EXPECT_FALSE(net->view().full_screen);
    settle();
    EXPECT_THAT(events.back(), testing::StartsWith("closed "));
    EXPECT_EQ(events.size(), 4u);

    events.clear();
    i->show();  // used up
    settle();
    // settle() stops as soon as the answer has been delivered, so the current frame is the one in
    // which the failure was raised.
    EXPECT_EQ(events, Events{"show failed 4 " + std::to_string(t.frame())});
}

TEST_F(Network, HeadlessRewardedGrantsWhenItsCountdownEndsThenCloses) {
    make("latency=50");
    auto r = loaded_rewarded();
    r->show();
    t.frames(1);
    // The countdown starts at 6 seconds and has lost one frame, 1/60 of a second.
    EXPECT_NEAR(net->view().seconds_left, 6.0 - 1.0 / 60, 1e-6);
    EXPECT_THAT(net->view().countdown_note, testing::HasSubstr("no spell"));
    // With the frame above, this reaches about 5.92 seconds, just short of the end. The next 0.1
    // seconds carry it past 6, where the reward must come before the close.
    t.seconds(5.9);
    EXPECT_EQ(events.size(), 3u);  // opening, impression, paid
    EXPECT_GT(net->view().seconds_left, 0);
    t.seconds(0.1);
    settle();
    ASSERT_EQ(events.size(), 5u);
    EXPECT_THAT(events[3], testing::StartsWith("reward spell "));
    EXPECT_THAT(events[4], testing::StartsWith("closed "));
}

// The moment at which the user closes the ad, and whether the reward is due by then.
struct WindowedClose {
    double close_after_seconds;
    bool rewarded;
};
struct NetworkWindowed : Network, testing::WithParamInterface<WindowedClose> {};

TEST_P(NetworkWindowed, RewardedWaitsForTheCloseControlAndGrantsOnlyAfterItsCountdown) {
    make("latency=50", /*auto_close=*/false);
    auto r = loaded_rewarded();
    r->show();
    t.seconds(GetParam().close_after_seconds);
    EXPECT_TRUE(net->view().full_screen);  // nobody closes it but the user
    EXPECT_TRUE(net->view().can_close);
    // Stands in for the user pressing the close control. The screen clears within the call, while
    // the events follow in later frames, hence the settle() before they are checked.
    net->close_full_screen();
    EXPECT_FALSE(net->view().full_screen);
    settle();
    const bool rewarded =
        std::any_of(events.begin(), events.end(), [](const std::string& e) { return e.starts_with("reward "); });
    EXPECT_EQ(rewarded, GetParam().rewarded);
    EXPECT_THAT(events.back(), testing::StartsWith("closed "));
}

// The values sit around the 6 second countdown: 5.9 earns nothing and exactly 6.0 does. At 2.0 the
// ad can already be closed, which shows that the close control and the reward are timed
// separately.
INSTANTIATE_TEST_SUITE_P(CloseAt, NetworkWindowed,
                         testing::Values(WindowedClose{2.0, false}, WindowedClose{5.9, false}, WindowedClose{6.0, true},
                                         WindowedClose{30.0, true}));

TEST_F(Network, AWatchedRewardedAdGrantsAsItIsDismissedNotWhileItCoversTheScreen) {
    make("latency=50", /*auto_close=*/false);
    auto r = loaded_rewarded();
    // Starts as true so that the final check also fails if the reward handler never runs.
    bool covered_at_reward = true;
    r->on_user_earned_reward.subscribe([&](const Reward&) { covered_at_reward = net->view().full_screen; });
    r->show();
    t.seconds(10.0);  // long past the countdown: earned, but not granted while it shows
    EXPECT_EQ(net->view().seconds_left, 0.0);
    EXPECT_THAT(net->view().earned_note, testing::Not(testing::IsEmpty()));
    EXPECT_TRUE(
        std::none_of(events.begin(), events.end(), [](const std::string& e) { return e.starts_with("reward "); }));
    net->close_full_screen();
    settle();
    ASSERT_GE(events.size(), 2u);
    // The last two events must be the reward and then the close, in that order.
    const std::string reward = events[events.size() - 2], closed = events.back();
    EXPECT_THAT(reward, testing::StartsWith("reward spell "));
    EXPECT_THAT(closed, testing::StartsWith("closed "));
    // Both in one frame, the screen already clear: what the reward starts is seen.
    EXPECT_EQ(reward.substr(reward.rfind(' ')), closed.substr(closed.rfind(' ')));
    EXPECT_FALSE(covered_at_reward);
}

TEST_F(Network, WindowedInterstitialOffersItsCloseControlAfterASecond) {
    make("latency=50", /*auto_close=*/false);
    auto i = loaded_interstitial();
    i->show();
    t.seconds(0.5);
    // At half a second the close control is not available, so the call has no effect and the ad
    // stays up.
    net->close_full_screen();  // not offered yet
    EXPECT_TRUE(net->view().full_screen);
    // Well past the time after which the headless interstitial closes by itself. Without
    // auto_close, time alone must not end it.
    t.seconds(10);
    EXPECT_TRUE(net->view().full_screen);
    net->close_full_screen();
    settle();
    EXPECT_THAT(events.back(), testing::StartsWith("closed "));
}

TEST_F(Network, RewardedInterstitialPaysOnPresentationAndRewardsAtTheEnd) {
    make("latency=50");
    auto ad = loaded_rewarded_interstitial();
    ASSERT_TRUE(ad);
    events.clear();
    // The reward callback goes through note() like the watched events, so its place among them can
    // be checked.
    ad->show([this](const Reward& w) { note("reward " + w.type); });
    EXPECT_EQ(net->view().full_screen_image, "ads/rewarded.png");
    EXPECT_EQ(net->view().full_screen_frames, 8);  // a short loop, not a still
    t.frames(1);
    EXPECT_EQ(events.size(), 3u);
    EXPECT_THAT(events[0], testing::StartsWith("presented "));
    EXPECT_THAT(events[1], testing::StartsWith("impression "));
    EXPECT_THAT(events[2], testing::StartsWith("paid EUR 12000 "));
    // The game grants this format's spell on its paid event, so its countdown warns of nothing.
    EXPECT_GT(net->view().seconds_left, 0);
    EXPECT_EQ(net->view().countdown_note, "");
    t.seconds(5.0);
    settle();
    ASSERT_EQ(events.size(), 5u);
    EXPECT_THAT(events[3], testing::StartsWith("reward spell "));
    EXPECT_THAT(events[4], testing::StartsWith("dismissed "));
}

// One way for show() to fail. The name becomes part of the test's name, so it must be unique and
// limited to letters, digits and underscores. load_first set to false shows an ad that was never
// loaded.
struct ShowFailure {
    const char* name;
    const char* ads;
    AdFormat format;
    bool load_first;
    OfflineError code;
};
// There is no "not loaded" row for the rewarded interstitial, because its object is handed out
// only by a successful load.
const ShowFailure kShowFailures[] = {
    {"rewarded_refused", "rewarded_show=fail", AdFormat::rewarded, true, OfflineError::show_refused},
    {"rewarded_not_loaded", "", AdFormat::rewarded, false, OfflineError::not_ready},
    {"interstitial_refused", "interstitial_show=fail", AdFormat::interstitial, true, OfflineError::show_refused},
    {"interstitial_not_loaded", "", AdFormat::interstitial, false, OfflineError::not_ready},
    {"rewarded_interstitial_refused", "rewarded_interstitial_show=fail", AdFormat::rewarded_interstitial, true,
     OfflineError::show_refused},
};
struct NetworkShowFailure : Network, testing::WithParamInterface<ShowFailure> {};

TEST_P(NetworkShowFailure, ReportsWhyAndShowsNothing) {
    const ShowFailure& c = GetParam();
    // Joins the row's settings to the latency with a comma only when it has some, as in
    // "rewarded_show=fail,latency=50".
    make(std::string(c.ads) + (*c.ads ? "," : "") + "latency=50");
    // Holds an ad of whichever format until the test ends. The ad would otherwise be released at
    // the end of its case block, and a dropped ad reports nothing.
    std::shared_ptr<void> keep;
    switch (c.format) {
        case AdFormat::rewarded: {
            auto r = c.load_first ? loaded_rewarded() : net->create_rewarded(unit(c.format));
            // The loaded_ helpers already subscribe. Watching again would record each event twice
            // and break the count of one below.
            if (!c.load_first) watch(*r);
            r->show();
            keep = r;
            break;
        }
        case AdFormat::interstitial: {
            auto i = c.load_first ? loaded_interstitial() : net->create_interstitial(unit(c.format));
            if (!c.load_first) watch(*i);
            i->show();
            keep = i;
            break;
        }
        // Handles the rewarded interstitial, which has to be loaded first, so load_first is not
        // read here.
        default: {
            auto ri = loaded_rewarded_interstitial();
            ASSERT_TRUE(ri);
            events.clear();
            ri->show([this](const Reward&) { note("reward"); });
            keep = ri;
        }
    }
    EXPECT_FALSE(net->view().full_screen);
    settle();
    ASSERT_EQ(events.size(), 1u);
    // The substring matches both labels in use, "show failed" and "present failed", followed by
    // the expected code.
    EXPECT_THAT(events[0], testing::HasSubstr("failed " + std::to_string(static_cast<int>(c.code))));
}

INSTANTIATE_TEST_SUITE_P(Cases, NetworkShowFailure, testing::ValuesIn(kShowFailures),
                         [](const testing::TestParamInfo<ShowFailure>& i) { return std::string(i.param.name); });

TEST_F(Network, OneFullScreenAdAtATime) {
    make("latency=50");
    auto i = loaded_interstitial();
    auto r = loaded_rewarded();
    i->show();
    // The second show() is refused with its own error code, 5, and the interstitial already on
    // screen is left alone.
    r->show();
    t.frames(1);
    EXPECT_THAT(events, testing::Contains(testing::StartsWith("show failed 5 ")));
    EXPECT_EQ(net->showing(), AdFormat::interstitial);
}

TEST_F(Network, BannerShowsOnceLoadedAndGoesWithDestroy) {
    make("latency=50", true, [] { return std::string("es"); });
    auto b = net->create_banner(unit(AdFormat::banner), AdSize::banner, AdPosition::top);
    watch(*b);
    b->load_ad(game_request());
    EXPECT_FALSE(net->view().banner_visible);
    settle();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_THAT(events[0], testing::StartsWith("loaded "));
    EXPECT_THAT(events[1], testing::StartsWith("paid "));
    platform::AdDisplay::View v = net->view();
    EXPECT_TRUE(v.banner_visible);
    EXPECT_EQ(v.banner_image, "ads/banner.png");
    // The first banner shown takes the first line of the configured language.
    EXPECT_EQ(v.banner_line, net->inventory().find(AdFormat::banner)->lines.at("es").at(0));
    b->destroy();
    EXPECT_FALSE(net->view().banner_visible);

    // A banner destroyed while it loads never reports.
    events.clear();
    auto b2 = net->create_banner(unit(AdFormat::banner), AdSize::banner, AdPosition::top);
    watch(*b2);
    b2->load_ad(game_request());
    // Destroying the banner cancels its pending answer. The second waited below is far longer than
    // the 50 ms latency, so an answer that slipped through would be seen.
    b2->destroy();
    t.seconds(1);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(net->view().banner_visible);
}

TEST_F(Network, HouseAdLinesFollowTheLanguageAndTakeTurns) {
    std::string language = "fr";
    // The language is captured by reference and changes on each pass of the loop, so this also
    // checks that the network asks for it again and does not keep the first value.
    make("latency=50", true, [&] { return language; });
    const HouseAd& ad = *net->inventory().find(AdFormat::interstitial);
    ASSERT_GE(ad.lines.at("en").size(), 2u);
    Events shown;
    for (const char* lang : {"fr", "fr", "de", ""}) {
        language = lang;
        auto i = loaded_interstitial();
        i->show();
        shown.push_back(net->view().full_screen_line);
        settle();
    }
    EXPECT_EQ(shown[0], ad.lines.at("fr")[0]);
    EXPECT_EQ(shown[1], ad.lines.at("fr")[1]);
    // The turn carries on across languages: the third ad takes turn 2 although it is the first in
    // English. The list is only known to hold two lines, so turns 2 and 3 go through line() rather
    // than a direct index.
    EXPECT_EQ(shown[2], ad.line("en", 2));  // no German lines: English
    EXPECT_EQ(shown[3], ad.line("en", 3));
}

TEST_F(Network, DroppedAdsRaiseNothingAndLeaveTheScreen) {
    make("latency=50");
    {
        auto i = net->create_interstitial(unit(AdFormat::interstitial));
        watch(*i);
        // The block ends right after the load starts, so the only owner is gone before the answer
        // is due.
        i->load_ad(game_request());
    }
    settle();
    EXPECT_TRUE(events.empty());

    auto r = loaded_rewarded();
    r->show();
    t.frames(1);
    events.clear();
    r.reset();  // its owner went away (a scene load)
    t.frames(1);
    EXPECT_FALSE(net->view().full_screen);
    // Longer than the 6 second countdown, so a reward or close still scheduled for the dropped ad
    // would show up here.
    t.seconds(7);
    EXPECT_TRUE(events.empty());
}

// --- The worker thread -----------------------------------------------------------------------

TEST_F(Network, ManyRequestsWhileOtherThreadsUseTheQueue) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    GTEST_SKIP() << "the browser build has no threads";
#endif
    make();
    // Atomic because it is shared with tasks posted from four threads. Each thread posts 100
    // tasks, which gives the 400 expected at the end.
    std::atomic<int> queued_ran{0};
    std::vector<std::thread> posters;
    for (int n = 0; n < 4; ++n)
        posters.emplace_back([&] {
            for (int k = 0; k < 100; ++k) net->main_thread_queue([&] { ++queued_ran; });
        });
    std::vector<std::shared_ptr<InterstitialAd>> ads;
    // A plain int is enough, since answers are expected on the main thread; one arriving elsewhere
    // sets off_main_thread and fails the last check.
    int answered = 0;
    for (int n = 0; n < 200; ++n) {
        // Every third ad gets a banner unit and so fails to load: 67 of the 200, from n = 0 to
        // 198. Loads and failures thus travel through the worker together, and both count as
        // answers.
        ads.push_back(net->create_interstitial(unit(n % 3 ? AdFormat::interstitial : AdFormat::banner)));
        auto answer = [this, &answered] {
            ++answered;
            if (std::this_thread::get_id() != main_thread) off_main_thread = true;
        };
        ads.back()->on_ad_loaded.subscribe(answer);
        ads.back()->on_ad_failed_to_load.subscribe([answer](const AdError&) { answer(); });
        ads.back()->load_ad(game_request());
        // Steps a frame after every tenth load, so answers are delivered while new requests and
        // posted tasks are still coming in.
        if (n % 10 == 0) t.frames(1);
    }
    // Joined before settling, so all 400 tasks have been posted by the time the last frames run.
    for (auto& p : posters) p.join();
    settle();
    // settle() may step no frame at all if no answer is pending, so this one gives the posted
    // tasks a frame to run in.
    t.frames(1);
    EXPECT_EQ(answered, 200);
    EXPECT_EQ(queued_ran.load(), 400);
    EXPECT_FALSE(off_main_thread);
}

TEST_F(Network, DestroyedWithAnswersInFlightItStopsCleanly) {
    make("latency=200");
    std::vector<std::shared_ptr<RewardedAd>> ads;
    for (int n = 0; n < 50; ++n) {
        ads.push_back(net->create_rewarded(unit(AdFormat::rewarded)));
        watch(*ads.back());
        ads.back()->load_ad(game_request());
    }
    // Two frames are about 33 ms, well short of the 200 ms latency, so all 50 answers are still
    // outstanding when the network goes.
    t.frames(2);
    net.reset();   // joins the worker with jobs and answers pending
    t.frames(30);  // the tick it had queued finds it gone
    // The ads outlive their network here. Loading or showing them must neither crash nor raise an
    // event, not even a failure.
    for (auto& a : ads) {
        a->load_ad(game_request());  // harmless on a network that is gone
        a->show();
    }
    t.frames(30);
    EXPECT_TRUE(events.empty());
}

}  // namespace
