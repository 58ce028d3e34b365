/*
 * Feeds made-up frame intervals to SlowFrames and checks its verdict once they have all gone in. A
 * case is a short pattern of ticks, repeated by ticks_of and played into a fresh watch, so no
 * clock is involved. The intervals lie on both sides of the 1/30 s the watch is built with: 0.05 s
 * above it, 1/60 s below.
 */
#include "frontend/slow_frames.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fe {
namespace {

// One animation frame: the interval before it and whether the frame before it drew.
struct FrameTick {
    double seconds;
    bool after_drawn;
};

std::vector<FrameTick> ticks_of(std::vector<FrameTick> pattern, int times) {
    std::vector<FrameTick> out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), pattern.begin(), pattern.end());
    return out;
}

struct SlowCase {
    const char* what;
    std::vector<FrameTick> ticks;
    bool slow;
};

// The 60 and 59 tick cases pin the number of drawn frames needed. In the mixed case a mean over
// all ticks would be 0.025 s and pass as quick, while the drawn ones alone give 0.05 s. One 2 s
// pause counted in would push the mean far over the limit.
const SlowCase kSlowCases[] = {
    {"drawn frames at 20 fps are slow", ticks_of({{0.05, true}}, 60), true},
    {"fewer drawn frames than needed say nothing yet", ticks_of({{0.05, true}}, 59), false},
    {"drawn frames at 60 fps are not slow", ticks_of({{1.0 / 60, true}}, 200), false},
    // The page draws one frame in four; the three undrawn ones come at the display's rate.
    {"slow drawn frames among quick undrawn ones are still slow",
     ticks_of({{0.05, true}, {1.0 / 60, false}, {1.0 / 60, false}, {1.0 / 60, false}}, 60), true},
    {"a still screen's undrawn frames count for nothing", ticks_of({{1.0 / 60, false}}, 500), false},
    {"pauses of a hidden page are left out", ticks_of({{1.0 / 60, true}, {2.0, true}}, 100), false},
};

class SlowFramesCase : public testing::TestWithParam<SlowCase> {};

TEST_P(SlowFramesCase, TellsSlowDrawnFrames) {
    SlowFrames watch(1.0 / 30, 0.1);
    for (const FrameTick& t : GetParam().ticks) watch.watch(t.seconds, t.after_drawn);
    EXPECT_EQ(watch.slow(), GetParam().slow) << GetParam().what << " (mean " << watch.mean_seconds() << " s)";
}

INSTANTIATE_TEST_SUITE_P(Frames, SlowFramesCase, testing::ValuesIn(kSlowCases),
                         [](const testing::TestParamInfo<SlowCase>& param) {
                             // Test names may hold only letters, digits and underscores, so the
                             // index is used and not `what`.
                             return "case_" + std::to_string(param.index);
                         });

TEST(SlowFrames, StaysSlowOnceSlow) {
    SlowFrames watch(1.0 / 30, 0.1);
    for (const FrameTick& t : ticks_of({{0.05, true}}, 60)) watch.watch(t.seconds, t.after_drawn);
    ASSERT_TRUE(watch.slow());
    // These quick frames would bring the mean of all 260 down to about 0.024 s, under the limit,
    // so the verdict has to be kept, not worked out afresh.
    for (const FrameTick& t : ticks_of({{1.0 / 60, true}}, 200)) watch.watch(t.seconds, t.after_drawn);
    EXPECT_TRUE(watch.slow());
}

}  // namespace
}  // namespace fe
