#include "frontend/frame_damage.h"
#include "frontend/frame_memory.h"

#include <string>

#include <gtest/gtest.h>

namespace fe {
namespace {

FrameParts frame(std::vector<ScreenPart> parts, std::uint64_t whole = 1, glm::ivec2 drawable = {1280, 720}) {
    return FrameParts{whole, drawable, std::move(parts)};
}

struct DamageCase {
    const char* what;
    FrameParts before, now;
    std::optional<std::vector<glm::ivec4>> expected;  // nothing: the whole frame
};

const DamageCase kCases[] = {
    {"the same parts in another order: nothing to draw", frame({{7, {10, 10, 20, 20}}, {8, {100, 100, 140, 130}}}),
     frame({{8, {100, 100, 140, 130}}, {7, {10, 10, 20, 20}}}), std::vector<glm::ivec4>{}},
    {"a part that moved: where it was and where it is, merged when close",
     frame({{7, {100, 100, 150, 150}}, {9, {600, 400, 610, 410}}}),
     frame({{7, {110, 100, 160, 150}}, {9, {600, 400, 610, 410}}}), std::vector<glm::ivec4>{{98, 98, 162, 152}}},
    {"a part that changed in place (same rect, new digest)", frame({{7, {100, 100, 150, 150}}}),
     frame({{5, {100, 100, 150, 150}}}), std::vector<glm::ivec4>{{98, 98, 152, 152}}},
    {"two equal parts where one goes: its rect only", frame({{7, {0, 0, 10, 10}}, {7, {500, 500, 510, 510}}}),
     frame({{7, {0, 0, 10, 10}}}), std::vector<glm::ivec4>{{498, 498, 512, 512}}},
    {"changes far apart stay apart; rects are cut to the drawable",
     frame({{1, {-20, -20, 30, 30}}, {2, {1200, 650, 1300, 800}}}), frame({}),
     std::vector<glm::ivec4>{{0, 0, 32, 32}, {1198, 648, 1280, 720}}},
    {"what every pixel depends on changed", frame({{7, {0, 0, 10, 10}}}, 1), frame({{7, {0, 0, 10, 10}}}, 2),
     std::nullopt},
    {"the drawable was resized", frame({}, 1, {1280, 720}), frame({}, 1, {1920, 1080}), std::nullopt},
    {"changes over most of the drawable", frame({{7, {0, 0, 1280, 600}}}), frame({}), std::nullopt},
    {"an empty rect covers nothing", frame({{7, {50, 50, 50, 80}}}), frame({}), std::vector<glm::ivec4>{}},
};

class FrameDamage : public testing::TestWithParam<DamageCase> {};

TEST_P(FrameDamage, DrawsAgainOnlyWhereTheFramesDiffer) {
    const DamageCase& c = GetParam();
    auto got = damage_between(c.before, c.now);
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.what;
    if (got) {
        EXPECT_EQ(*got, *c.expected) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(All, FrameDamage, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DamageCase>& param) {
                             return "case_" + std::to_string(param.index);
                         });

// Slow parts (her breath, the flames) wait for every other frame at 60 frames a second; what
// else changes is drawn at once, and with them where it meets them.
struct HeldBackCase {
    const char* what;
    std::vector<ScreenPart> next;                     // the frame after the first one shown
    std::optional<double> seconds;                    // its scene time (the first's is 0)
    std::optional<std::vector<glm::ivec4>> expected;  // nothing: the whole frame
};

const ScreenPart kFlame{1, {100, 100, 120, 130}, true};
const ScreenPart kFigure{2, {500, 200, 700, 400}, true};
const ScreenPart kCard{3, {900, 500, 950, 560}};

const HeldBackCase kHeldBackCases[] = {
    {"only slow parts changed, a frame later: nothing yet",
     {{11, kFlame.rect, true}, {12, kFigure.rect, true}, kCard},
     1.0 / 60.0,
     std::vector<glm::ivec4>{}},
    {"only slow parts changed, two frames later: drawn",
     {{11, kFlame.rect, true}, kFigure, kCard},
     2.0 / 60.0,
     std::vector<glm::ivec4>{{98, 98, 122, 132}}},
    {"a slow and a quick change apart: the quick one alone",
     {{11, kFlame.rect, true}, kFigure, {13, kCard.rect}},
     1.0 / 60.0,
     std::vector<glm::ivec4>{{898, 498, 952, 562}}},
    {"a quick change over a slow part: both drawn",
     {kFlame, {12, kFigure.rect, true}, kCard, {13, {650, 300, 680, 330}}},
     1.0 / 60.0,
     std::vector<glm::ivec4>{{498, 198, 702, 402}}},
    {"no scene time given: slow changes drawn at once",
     {{11, kFlame.rect, true}, kFigure, kCard},
     std::nullopt,
     std::vector<glm::ivec4>{{98, 98, 122, 132}}},
    {"the scene time went back (another scene): drawn",
     {{11, kFlame.rect, true}, kFigure, kCard},
     -1.0,
     std::vector<glm::ivec4>{{98, 98, 122, 132}}},
};

class SlowParts : public testing::TestWithParam<HeldBackCase> {};

TEST_P(SlowParts, WaitForEveryOtherFrameUnlessSomethingMeetsThem) {
    const HeldBackCase& c = GetParam();
    ShownFrame shown;
    ASSERT_FALSE(shown.update(frame({kFlame, kFigure, kCard}), 0.0).has_value()) << "the first frame is drawn whole";
    auto got = shown.update(frame(c.next), c.seconds);
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.what;
    if (got) {
        EXPECT_EQ(*got, *c.expected) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(All, SlowParts, testing::ValuesIn(kHeldBackCases),
                         [](const testing::TestParamInfo<HeldBackCase>& param) {
                             return "case_" + std::to_string(param.index);
                         });

TEST(SlowParts, ChangesHeldBackShowWithTheNextFrameDrawn) {
    // The flame flickers every frame; the frames drawn compare with what is really on screen,
    // the flame as it was when last drawn.
    ShownFrame shown;
    ASSERT_FALSE(shown.update(frame({kFlame, kCard}), 0.0).has_value());
    const double frame_seconds = 1.0 / 60.0;
    int drawn = 0;
    for (int i = 1; i <= 10; ++i) {
        auto rects =
            shown.update(frame({{static_cast<std::uint64_t>(100 + i), kFlame.rect, true}, kCard}), i * frame_seconds);
        ASSERT_TRUE(rects.has_value());
        if (!rects->empty()) {
            ++drawn;
            EXPECT_EQ(*rects, (std::vector<glm::ivec4>{{98, 98, 122, 132}})) << "frame " << i;
        }
    }
    EXPECT_EQ(drawn, 5);
    // Behind a veil they wait for a tenth of a second: one frame in six draws them.
    ShownFrame veiled;
    ASSERT_FALSE(veiled.update(frame({kFlame, kCard}), 0.0).has_value());
    std::vector<int> drawn_at;
    for (int i = 1; i <= 12; ++i) {
        auto rects = veiled.update(frame({{static_cast<std::uint64_t>(100 + i), kFlame.rect, true}, kCard}),
                                   i * frame_seconds, ShownFrame::veiled_slow_parts_period);
        ASSERT_TRUE(rects.has_value());
        if (!rects->empty()) drawn_at.push_back(i);
    }
    EXPECT_EQ(drawn_at, (std::vector<int>{6, 12}));
    // Held back, then unchanged: the flame of the last frame drawn is still to be drawn.
    ShownFrame held;
    ASSERT_FALSE(held.update(frame({kFlame}), 0.0).has_value());
    ASSERT_TRUE(held.update(frame({{7, kFlame.rect, true}}), frame_seconds)->empty());
    EXPECT_TRUE(held.holding());
    auto later = held.update(frame({{7, kFlame.rect, true}}), 3 * frame_seconds);
    ASSERT_TRUE(later.has_value());
    EXPECT_EQ(*later, (std::vector<glm::ivec4>{{98, 98, 122, 132}}));
    EXPECT_FALSE(held.holding());
    // Held back, then the scene time stands still (a paused run): the next frame draws it.
    ShownFrame paused;
    ASSERT_FALSE(paused.update(frame({kFlame}), 0.0).has_value());
    ASSERT_TRUE(paused.update(frame({{7, kFlame.rect, true}}), frame_seconds)->empty());
    auto next = paused.update(frame({{7, kFlame.rect, true}}), frame_seconds);
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(*next, (std::vector<glm::ivec4>{{98, 98, 122, 132}}));
}

TEST(ShownFrames, TwoWholeFramesFollowAResize) {
    // The window's back buffer may be made anew at the swap after the first frame at a new size:
    // the second is drawn whole as well, then frames are drawn in places again.
    ShownFrame shown;
    ASSERT_FALSE(shown.update(frame({kCard})).has_value());
    const glm::ivec2 smaller{1000, 600};
    EXPECT_FALSE(shown.update(frame({kCard}, 1, smaller)).has_value());
    EXPECT_FALSE(shown.update(frame({{8, kCard.rect}}, 1, smaller)).has_value());
    auto third = shown.update(frame({{9, kCard.rect}}, 1, smaller));
    ASSERT_TRUE(third.has_value());
    EXPECT_FALSE(third->empty());
    EXPECT_TRUE(shown.update(frame({{9, kCard.rect}}, 1, smaller))->empty());
}

}  // namespace
}  // namespace fe
