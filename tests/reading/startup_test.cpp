// The table comes up: numbering, shuffle, stacking, music preferences, the home fan, "Init",
// the shuffle itself and the keys.

#include <algorithm>
#include <set>

#include "reading/table_fixture.h"

namespace {

using test::stacked;
using test::TableTest;

TEST_F(TableTest, StartupNumbersShufflesAndStacksTheDeck) {
    // These flags are static and outlive a scene. Setting them to true first shows that the
    // start-up clears them rather than relying on their initial value.
    game::principal::clicable = true;  // left over from an earlier visit of the main scene
    game::principal::muestro_video = true;
    start();
    game::principal& p = table();

    // num2 is the slot the scene delivered each card in, which is also its face.
    std::set<rt::SceneObject*> seen;
    bool moved = false;
    for (std::size_t i = 0; i < 78; ++i) {
        // Card names have two digits, so slot 5 is looked up as card_05. The lookup goes by name
        // because the shuffle has already reordered the table's own list.
        rt::SceneObject& o = t.find("deck/card_" + std::string(i < 10 ? "0" : "") + std::to_string(i));
        EXPECT_EQ(card_of(&o).num2, static_cast<int>(i));
        EXPECT_EQ(card_of(&o).num, static_cast<int>(i));
        seen.insert(p.cartas[i]);
        // One displaced card is enough. A shuffle may well leave some cards in their own slot, so
        // asking that each one moved would be wrong.
        moved = moved || p.cartas[i] != &o;
    }
    EXPECT_EQ(seen.size(), 78u) << "the shuffle is a permutation";
    EXPECT_TRUE(moved);
    EXPECT_EQ(t.engine().random().draw_count(), 2000u);

    // The stack: cartas[77] lowest at the deck's place, each slot above it one layer higher.
    EXPECT_EQ(p.mipos, glm::vec3(-0.55f, 0.9214f, 0.95f));
    // Rotations are compared as an angle between quaternions, since different sets of Euler angles
    // can describe the same rotation.
    EXPECT_LT(test::angle_between(rt::euler_to_quat(p.mirot), rt::euler_to_quat({90.0f, 0.0f, 0.0f})), 0.01f);
    for (std::size_t i = 0; i < 78; ++i) {
        glm::vec3 at = p.cartas[i]->transform().position();
        EXPECT_EQ(at.x, p.mipos.x);
        EXPECT_EQ(at.z, p.mipos.z);
        // Slot 77 is at layer 0 and slot 0 at layer 77. The exact comparison needs the heights to
        // be summed in the same way on both sides, because rounding depends on it.
        EXPECT_EQ(at.y, p.mipos.y + stacked(77 - static_cast<int>(i))) << "slot " << i;
    }
    // The top card is 77 layers of 0.0003 above the bottom one, which makes 0.0231.
    EXPECT_NEAR(p.cartas[0]->transform().position().y - p.mipos.y, 0.0231f, 1e-6f);

    EXPECT_FALSE(game::principal::clicable);
    EXPECT_FALSE(game::principal::muestro_video);
    EXPECT_FALSE(state()["trapo"].get<bool>());
    EXPECT_EQ(p.ncarta, 0);
    for (rt::Transform* panel : {p.panel_cruz, p.panel_pregunta, p.panel_home, p.panel_video, p.papiro})
        EXPECT_FALSE(active(panel)) << panel->object().path();
    EXPECT_EQ(device.sleep_calls, std::vector<bool>{false});
    // info_carta(0) already gave the sheet card the face of card 0.
    auto* face0 = t.find("deck/card_00").get_component<rt::MeshHolder>();
    EXPECT_EQ(p.carta_papiro2->object().get_component<rt::MeshHolder>()->drawn_mesh().uvs, face0->drawn_mesh().uvs);
}

// Stored values before and after the start. A missing or zero primera counts as a first run and
// sets both to 1. Otherwise the stored musica decides, and a 2 means off and is kept as it is.
struct MusicCase {
    const char* name;
    int primera;  // -1: not stored
    int musica;   // -1: not stored
    bool music_on;
    int primera_after, musica_after;
};

void PrintTo(const MusicCase& c, std::ostream* os) { *os << c.name; }

class StartupMusic : public TableTest, public ::testing::WithParamInterface<MusicCase> {};

TEST_P(StartupMusic, PreferencesDecideMusicAndHorn) {
    const MusicCase& c = GetParam();
    if (c.primera >= 0) t.engine().prefs().set("primera", c.primera);
    if (c.musica >= 0) t.engine().prefs().set("musica", c.musica);
    start();
    EXPECT_EQ(state()["musica"].get<bool>(), c.music_on);
    EXPECT_EQ(music().is_playing(), c.music_on);
    EXPECT_EQ(music().play_count(), c.music_on ? 1 : 0);
    EXPECT_FLOAT_EQ(table().corneta->object().get_component<rt::Image>()->color.a, c.music_on ? 0.7f : 0.3f);
    // The fallback of -1 cannot be mistaken for a stored value, so a key that was never written
    // fails the check.
    EXPECT_EQ(t.engine().prefs().get("primera", -1), c.primera_after);
    EXPECT_EQ(t.engine().prefs().get("musica", -1), c.musica_after);
}

INSTANTIATE_TEST_SUITE_P(Prefs, StartupMusic,
                         ::testing::Values(MusicCase{"FirstRun", -1, -1, true, 1, 1},
                                           MusicCase{"MusicOff", 1, 0, false, 1, 0},
                                           MusicCase{"MusicTwo", 1, 2, false, 1, 2},
                                           MusicCase{"PrimeraZero", 0, 0, true, 1, 1}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(TableTest, HomeFanStartsAtOneSecondAndInitFollowsAtThree) {
    start();
    // The two steps end at 0.98 s and 1.02 s, one on each side of the second at which the fan
    // starts.
    t.seconds(0.98);
    EXPECT_EQ(std::count(clips().begin(), clips().end(), "fade:2manos"), 0);
    t.seconds(0.04);
    EXPECT_EQ(std::count(clips().begin(), clips().end(), "fade:2manos"), 1);
    EXPECT_TRUE(state()["trapo"].get<bool>());

    // The clock now stands at about 3.12 s. The message's own time stamp is checked to within one
    // frame, so this step need not land exactly on three seconds.
    t.seconds(2.1);
    ASSERT_EQ(ads().count("Init"), 1);
    const auto& init = ads().received.front();
    EXPECT_GE(init.time, 3.0 - 1e-9);
    EXPECT_LE(init.time, 3.0 + 1.0 / 60 + 1e-9);
    EXPECT_TRUE(init.trapo) << "Init goes out while the fan is still being laid out";
    EXPECT_FALSE(active(table().panel_home));

    t.seconds(1.4);  // 4.5 s: the fan task has ended
    EXPECT_TRUE(active(table().panel_home));
    EXPECT_FALSE(state()["trapo"].get<bool>());
    EXPECT_EQ(clips().back(), "fade:idle");
    EXPECT_EQ(ads().count("Init"), 1);
}

struct FanCase {
    std::size_t index;
    glm::vec3 position;
    float z_degrees;
};

class HomeFan : public TableTest, public ::testing::WithParamInterface<FanCase> {};

TEST_P(HomeFan, DeckIndexTakesItsPoseOnTheCircle) {
    const FanCase& f = GetParam();
    start();
    until_home();
    game::carta& c = card_at(f.index);
    EXPECT_NEAR(c.mipos.x, f.position.x, 1e-4f);
    EXPECT_NEAR(c.mipos.y, f.position.y, 1e-5f);
    EXPECT_NEAR(c.mipos.z, f.position.z, 1e-4f);
    // Comparing the rotations makes 445.38 degrees equal to 85.38, which a comparison of the plain
    // angles would not.
    EXPECT_LT(test::angle_between(c.mirot, rt::euler_to_quat({90.0f, 0.0f, f.z_degrees})), 0.05f);
    // The card has arrived, and a fanned deck shows its backs: the back (local -z) faces up.
    EXPECT_FALSE(c.dale);
    // The match is exact on purpose: a card that has arrived must sit on its target, not merely
    // close to it.
    EXPECT_EQ(table().cartas[f.index]->transform().position(), c.mipos);
    EXPECT_GT((c.mirot * glm::vec3(0.0f, 0.0f, -1.0f)).y, 0.999f);
}

INSTANTIATE_TEST_SUITE_P(Circle, HomeFan,
                         ::testing::Values(FanCase{0, {0.4f, 0.9214f, 0.78f}, 90.0f},
                                           FanCase{39, {-0.4f, 0.92179f, 0.78f}, 270.0f},
                                           FanCase{77, {0.3987f, 0.92217f, 0.7478f}, 445.38f}));

TEST_F(TableTest, SecondHomeFanWhileTheFirstIsLaidOutDoesNothing) {
    start();
    // The fan begins at one second and is still being laid at two, so both requests below meet a
    // running one. One opening and one closing gesture in the end show that it was not restarted.
    t.seconds(2.0);
    t.scene().send(t.find("table"), "go_home");
    t.scene().send(t.find("table"), "go_home2");
    until_home();
    EXPECT_EQ(std::count(clips().begin(), clips().end(), "fade:2manos"), 1);
    EXPECT_EQ(std::count(clips().begin(), clips().end(), "fade:idle"), 1);
    EXPECT_TRUE(active(table().panel_home));
    EXPECT_EQ(table().task_count(), 0u) << "the extra fans ended at once";
}

TEST_F(TableTest, BarajaMakesOneThousandSwapsFromTwoThousandDraws) {
    start();
    // Seeding also sets the draw count back to zero. The start-up shuffle has already drawn 2000
    // numbers, yet the count after this second shuffle is again 2000.
    t.engine().random().seed(42);
    // A copy of the order as the start-up left it. The replay below works on this copy, so both
    // shuffles begin with the same deck.
    std::vector<rt::SceneObject*> expected = table().cartas;
    table().baraja();
    EXPECT_EQ(t.engine().random().draw_count(), 2000u);
    // Each swap draws a, then b, each from 0 inclusive to 78 exclusive.
    rt::Random same(42);
    for (int n = 0; n < 1000; ++n) {
        // The two draws stand in separate statements to fix their order. As arguments of a single
        // call they could be evaluated either way round, and the replay could differ from the
        // shuffle.
        int a = same.range(0, 78);
        int b = same.range(0, 78);
        std::swap(expected[static_cast<std::size_t>(a)], expected[static_cast<std::size_t>(b)]);
    }
    EXPECT_EQ(table().cartas, expected);
}

TEST_F(TableTest, KeysQuitAndAskForTheCaptureInEveryPhase) {
    start();
    t.seconds(2.0);  // the start-up and the fan tasks are running
    // The key is pressed twice, a frame apart, and each press must give one capture. This also
    // shows that the first press does not use up or block the key.
    t.engine().input().queue_key("a");
    t.frames(1);
    t.engine().input().queue_key("a");
    t.frames(1);
    EXPECT_EQ(device.captures, (std::vector<std::string>{"Screenshot.png", "Screenshot.png"}));
    EXPECT_EQ(device.quits, 0);
    t.engine().input().queue_key("escape");
    t.frames(1);
    EXPECT_EQ(device.quits, 1);
}

}  // namespace
