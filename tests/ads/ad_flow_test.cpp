// Whole flows: the ad controller on the offline network, from "Init" to the spell, for each
// fill and failure setting that decides which format grants it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ads/ad_controller.h"
#include "ads/ad_probe.h"
#include "platform/ads/offline_ad_network.h"
#include "reading/principal.h"
#include "support/test_engine.h"

namespace {

using namespace platform::ads;
using namespace test_ads;
using Texts = std::vector<std::string>;

// One row per setting: the ads text goes through NetworkOptions::parse, and the other fields are
// what the controller, probe and network must report afterwards.
struct FlowCase {
    const char* name;
    const char* ads;
    // Expected one second after Init: 1 when rewarded fills, 2 when rewarded fails but
    // rewarded_interstitial fills, 0 when both fail.
    int cual_after_init;
    int asks;     // how many times the user accepts the offer
    Texts shown;  // full-screen formats that ran, in order
    // Counts "hechizo" messages, not shows: one rewarded_interstitial show is expected to give 2,
    // one rewarded or interstitial show 1.
    int spells;
    Texts requests;  // formats requested, in order
};

// With rewarded_show=fail the ad still loads, so cual starts at 1, yet two asks produce a single
// show, the rewarded interstitial. A failed fill, by contrast, already moves cual to 2 or 0 after
// Init.
const FlowCase kFlows[] = {
    {"rewarded", "", 1, 1, {"rewarded"}, 1, {"banner", "interstitial", "rewarded"}},
    {"rewarded_interstitial",
     "rewarded=fail",
     2,
     1,
     {"rewarded_interstitial"},
     2,
     {"banner", "interstitial", "rewarded", "rewarded_interstitial"}},
    {"interstitial",
     "rewarded=fail,rewarded_interstitial=fail",
     0,
     1,
     {"interstitial"},
     1,
     {"banner", "interstitial", "rewarded", "rewarded_interstitial", "interstitial", "interstitial"}},
    {"rewarded_show_fails",
     "rewarded_show=fail",
     1,
     2,
     {"rewarded_interstitial"},
     2,
     {"banner", "interstitial", "rewarded", "rewarded_interstitial"}},
    {"nothing",
     "all=fail",
     0,
     1,
     {},
     0,
     {"banner", "interstitial", "rewarded", "rewarded_interstitial", "interstitial"}},
};

struct AdFlow : testing::TestWithParam<FlowCase> {
    test::TestEngine t;
    std::unique_ptr<OfflineAdNetwork> net;
    platform::Settings settings = platform::Settings::defaults(test::assets_dir());

    // Both component types must be registered before a test loads kTableScene, which names them.
    // The services get raw pointers, so the fixture keeps owning the network and the settings.
    AdFlow() {
        t.engine().registry().add<game::AdController>("AdController");
        t.engine().registry().add<AdProbe>("ad_probe");
        OfflineNetworkConfig c;
        c.options = NetworkOptions::parse(GetParam().ads);
        net = std::make_unique<OfflineAdNetwork>(t.engine(), std::move(c));
        t.engine().services().provide<AdSdk>(net.get());
        t.engine().services().provide<platform::Settings>(&settings);
        game::principal::muestro_video = false;
    }
    // The flag outlives the fixture, so it is cleared for the next test. Members die in reverse
    // order, settings before net; resetting net here ends it while the settings and the engine
    // still exist.
    ~AdFlow() override {
        game::principal::muestro_video = false;
        net.reset();
    }
    rt::SceneObject& table() { return t.find("table"); }
    // Reads the value through the component's dumped state; a missing key would be null and make
    // get<int> throw.
    int cual() {
        nlohmann::json j;
        table().get_component<game::AdController>()->dump_state(j);
        return j["cual"].get<int>();
    }
    // Runs `seconds` of frames, noting each full-screen format as it comes on screen.
    void run(double seconds, Texts& shown) {
        const double until = t.now() + seconds;
        std::optional<AdFormat> last;
        // The small slack absorbs rounding in the summed frame times, so a clock a hair short of
        // the end does not run one frame more.
        while (t.now() + 1e-9 < until) {
            t.frames(1);
            auto now = net->showing();
            // Only a change is noted, so an ad on screen for many frames counts once. Since last
            // also takes the empty state, the same format shown again after a gap is noted again.
            if (now && now != last) shown.emplace_back(to_string(*now));
            last = now;
        }
    }
};

TEST_P(AdFlow, TheSpellComesFromTheFormatTheSettingsLeave) {
    const FlowCase& c = GetParam();
    t.load_text(kTableScene);
    t.scene().send(table(), "Init");
    t.seconds(1);
    EXPECT_EQ(cual(), c.cual_after_init);
    EXPECT_EQ(net->view().banner_visible, net->options().fills_format(AdFormat::banner));

    Texts shown;
    // The list of shown formats carries over from one ask to the next and is compared once at the
    // end.
    for (int ask = 0; ask < c.asks; ++ask) {
        // The offer is accepted: what go_video does.
        game::principal::muestro_video = true;
        t.scene().send(table(), "ensena_video");
        run(8, shown);
    }
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(table().get_component<AdProbe>()->spells, c.spells);
    Texts requested;
    for (const auto& r : net->requests()) requested.emplace_back(to_string(r.format));
    EXPECT_EQ(requested, c.requests);
    // No consent preference is set in this test, so each request must carry npa "1"; at() throws
    // if the key is absent.
    for (const auto& r : net->requests()) EXPECT_EQ(r.extras.at("npa"), "1");
    EXPECT_EQ(t.log().count("Initialization complete."), 1);
}

INSTANTIATE_TEST_SUITE_P(Settings, AdFlow, testing::ValuesIn(kFlows),
                         [](const testing::TestParamInfo<FlowCase>& i) { return std::string(i.param.name); });

// A suite of its own, so that the test below runs for the first row only, where everything fills.
struct AdFlowOnce : AdFlow {};
INSTANTIATE_TEST_SUITE_P(Default, AdFlowOnce, testing::Values(kFlows[0]),
                         [](const testing::TestParamInfo<FlowCase>&) { return std::string("fill"); });

TEST_P(AdFlowOnce, AfterTheSpellPidePubliAsksForTheNextRewardedAd) {
    // Set before Init so the controller can find it; the last request is then expected to carry
    // npa "0" instead of "1".
    t.engine().prefs().set("result_gdpr_sdk", 1);
    t.load_text(kTableScene);
    t.scene().send(table(), "Init");
    t.seconds(1);
    t.scene().send(table(), "ensena_video");
    t.seconds(8);
    ASSERT_EQ(table().get_component<AdProbe>()->spells, 1);
    EXPECT_EQ(cual(), 1);  // stays 1 after the show, until the spell ends

    t.scene().send(table(), "pide_publi");
    EXPECT_EQ(cual(), 0);
    t.seconds(1);
    EXPECT_EQ(cual(), 1);
    // Init makes three requests (banner, interstitial, rewarded) and pide_publi adds the fourth.
    // The assert also guards the back() calls below.
    ASSERT_EQ(net->requests().size(), 4u);
    EXPECT_EQ(net->requests().back().format, AdFormat::rewarded);
    EXPECT_EQ(net->requests().back().extras.at("npa"), "0");
    // Status lines of real events, each twice.
    EXPECT_EQ(t.log().count("Reward ad loaded."), 4);
    // Two loads, each logged twice, make the 4 above; the single show gives 2 here and 2 for its
    // closing.
    EXPECT_EQ(t.log().count("User earned Reward ad reward: 1"), 2);
    EXPECT_EQ(t.log().count("Reward ad closed."), 2);
}

}  // namespace
