// The input of one frame: keys taken by one component are gone for the later ones, and
// scrolling adds up between frames and lasts exactly one.

#include "runtime/core/input.h"

#include <cmath>
#include <limits>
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

// The runner takes only names a real key can have, so a misspelt key is a bad command instead
// of a key nothing ever answers.
TEST(Input, KeyNamesAreThoseOfRealKeys) {
    for (const char* name : {"escape", "return", "tab", "space", "a", "z", "1", "?", "f1", "f12", "f24", "keypad_0",
                             "keypad_9", "keypad_enter", "pageup", "left", "delete"})
        EXPECT_TRUE(rt::is_key_name(name)) << name;
    for (const char* name :
         {"", "nosuchkey", "A", "Escape", " ", "f0", "f25", "f01", "keypad_10", "keypad_", "ff", "\x7f", "esc"})
        EXPECT_FALSE(rt::is_key_name(name)) << name;
}

// A scroll that is not a finite number is dropped: it would leave every later amount stuck.
TEST(Input, AScrollThatIsNotANumberIsDropped) {
    rt::Input input;
    input.queue_scroll(std::nanf(""));
    input.queue_scroll(std::numeric_limits<float>::infinity());
    input.queue_scroll(20.0f);
    next_frame(input);
    EXPECT_EQ(input.scroll(), 20.0f);
}

}  // namespace
