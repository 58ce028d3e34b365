// The window's size and full-screen options on the command line.

#include <gtest/gtest.h>

#include "app/options.h"

namespace {

TEST(Options, SizeTakesWidthByHeightWithinTheLimits) {
    struct Case {
        const char* value;
        int width, height;  // 0: refused
    };
    // A zero width marks a refused value. The sizes 320x240 and 7680x4320 are taken, while 319x240
    // is one pixel too narrow and 800x7000 too tall. The other refused rows break the form itself:
    // a side left out, a third number, a sign or a capital X.
    const Case cases[] = {
        {"800x600", 800, 600}, {"2560x1080", 2560, 1080}, {"320x240", 320, 240}, {"7680x4320", 7680, 4320},
        {"319x240", 0, 0},     {"800x7000", 0, 0},        {"800", 0, 0},         {"800x", 0, 0},
        {"x600", 0, 0},        {"800x600x2", 0, 0},       {"-800x600", 0, 0},    {"800X600", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        app::ParseResult r = app::parse_options({"--size", c.value});
        if (c.width == 0) {
            // The error has to name the option, so that the user knows which argument to mend.
            EXPECT_NE(r.error.find("--size"), std::string::npos);
            continue;
        }
        EXPECT_EQ(r.error, "");
        EXPECT_EQ(r.options.width, c.width);
        EXPECT_EQ(r.options.height, c.height);
    }
}

TEST(Options, WindowDefaultsAndFullScreen) {
    app::ParseResult plain = app::parse_options({});
    EXPECT_EQ(plain.options.width, 1280);
    EXPECT_EQ(plain.options.height, 720);
    EXPECT_FALSE(plain.options.fullscreen);
    EXPECT_TRUE(app::parse_options({"--fullscreen"}).options.fullscreen);
    // An option at the end of the list has no value to take.
    EXPECT_NE(app::parse_options({"--size"}).error, "");  // the value is missing
}

}  // namespace
