// The input of one frame: keys taken by one component are gone for the later ones, and
// scrolling adds up between frames and lasts exactly one.

#include "runtime/core/input.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

void next_frame(rt::Input& input) {
    std::vector<rt::Input::Target> taps, presses;
    input.begin_frame(taps, presses);
}

TEST(Input, ATakenKeyIsNoLongerDownForAnyoneElse) {
    rt::Input input;
    input.queue_key("escape");
    input.queue_key("a");
    EXPECT_FALSE(input.take_key("escape"));  // not before its frame
    next_frame(input);
    EXPECT_TRUE(input.take_key("escape"));
    EXPECT_FALSE(input.key_down("escape"));
    EXPECT_FALSE(input.take_key("escape"));  // once only
    EXPECT_TRUE(input.key_down("a"));        // other keys stay
    next_frame(input);
    EXPECT_FALSE(input.key_down("a"));
}

TEST(Input, ScrollingAddsUpAndLastsOneFrame) {
    rt::Input input;
    input.queue_scroll(60.0f);
    input.queue_scroll(-15.0f);
    EXPECT_EQ(input.scroll(), 0.0f);
    next_frame(input);
    EXPECT_EQ(input.scroll(), 45.0f);
    next_frame(input);
    EXPECT_EQ(input.scroll(), 0.0f);
}

}  // namespace
