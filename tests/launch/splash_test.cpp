#include "launch/brumedal.h"
#include "launch/carga.h"

#include <cmath>
#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "launch_fixture.h"
#include "runtime/builtin/text.h"

namespace {

using launch_test::LaunchTest;

TEST_F(LaunchTest, SplashHeightIsAWholeNumberFromMinus25DownToMinus104) {
    const std::string scene = R"({"objects": [{"name": "logo", "position": [3.5, 7, -2.25],
                                               "components": [{"type": "brumedal"}]}]})";
    std::set<int> seen;
    for (int visit = 0; visit < 2000; ++visit) {
        engine_.load_text(scene, "splash");
        const glm::vec3 p = engine_.find("logo").transform().local_position();
        ASSERT_EQ(p.x, 3.5f);
        ASSERT_EQ(p.z, -2.25f);
        ASSERT_EQ(p.y, std::round(p.y));
        ASSERT_GE(p.y, -104.0f);
        ASSERT_LE(p.y, -25.0f);
        seen.insert(static_cast<int>(p.y));
    }
    // With the generator's rule (first bound in, second out) both ends of -25..-104 are drawn.
    EXPECT_EQ(*seen.begin(), -104);
    EXPECT_EQ(*seen.rbegin(), -25);
    EXPECT_EQ(seen.size(), 80u);
}

TEST_F(LaunchTest, SplashLoadsItsSceneNoEarlierThanItsDelay) {
    const int target = app().build_index_of("brumedal");
    ASSERT_GE(target, 0);
    for (float tiempo : {0.0f, 0.5f, 1.25f}) {
        engine_.load_text(R"({"objects": [{"name": "splash", "components": [{"type": "carga", "tiempo": )" +
                              std::to_string(tiempo) + R"(, "que": )" + std::to_string(target) + "}]}]}",
                          "splash");
        const double began = engine_.now();
        while (scene_name() == "splash" && engine_.now() - began < tiempo + 1.0) engine_.frames(1);
        EXPECT_EQ(scene_name(), "brumedal") << tiempo;
        const double waited = engine_.now() - began;
        EXPECT_GE(waited + 1e-9, tiempo);
        // The load is asked for on the frame that ends the wait and happens at that frame's end.
        EXPECT_LT(waited, tiempo + 1.5 / 60) << tiempo;
    }
}

TEST_F(LaunchTest, ShippedSplashOpensTheMainSceneAfterAFewSeconds) {
    engine_.load("brumedal");
    auto* c = engine_.find("splash").get_component<game::carga>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->que, app().build_index_of("main"));
    EXPECT_GE(c->tiempo, 1.0f);
    EXPECT_LE(c->tiempo, 5.0f);
    // The logo is what moves, under a parent that scales the height down to the screen's size.
    rt::SceneObject& logo = engine_.find("stage/logo");
    EXPECT_NE(logo.get_component<game::brumedal>(), nullptr);
    const float y = logo.transform().position().y;
    EXPECT_GT(y, -1.0f);
    EXPECT_LT(y, 1.0f);
    // Nothing happens before the delay.
    engine_.seconds(c->tiempo - 0.1);
    EXPECT_EQ(scene_name(), "brumedal");
}

}  // namespace

namespace {

TEST_F(LaunchTest, TheLaunchTitleIsTheEditionsOwnName) {
    for (const auto& [language, title] : {std::pair{"es", "Selvarine"}, {"en", "Orvanthe"}, {"fr", "Orvanthe"}}) {
        device_.language = language;
        engine_.load("launch");
        EXPECT_EQ(engine_.find("title").get_component<rt::Text>()->text, title) << language;
    }
}

}  // namespace
