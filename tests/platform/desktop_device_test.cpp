/*
 * Covers the desktop device services: which addresses may be opened and how they are logged or
 * handed to the system's opener, long dates in several cultures, parsing of local times, screen
 * captures and quitting. Most tests build a DesktopDevice on a headless test engine and read the
 * results from the engine's log or from the device. The opener test instead puts its own script
 * first in PATH, so that opening an address runs that script.
 */
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/device/desktop_device.h"
#include "support/scratch.h"
#include "support/test_engine.h"

namespace {

TEST(OpenUrl, OnlyWebAndFileAddressesAreAccepted) {
    for (const char* ok :
         {"https://example.org/privacy", "http://127.0.0.1:8080/x", "file:///opt/orvanthe/privacy/index.html"})
        EXPECT_TRUE(platform::is_openable_url(ok)) << ok;
    for (const char* bad :
         {"javascript:alert(1)", "ftp://host/x", "-–help", "https://", "https://x\n--arg", "", "mailto:a@b"})
        EXPECT_FALSE(platform::is_openable_url(bad)) << bad;
}

TEST(OpenUrl, HeadlessRunsLogTheAddressAndRefuseOthers) {
    test::TestEngine t;
    // With launch_browser off no program is started; an accepted address is only noted in
    // opened_urls and in the log.
    platform::DesktopDevice d(t.engine(), {"en", "en_GB"}, std::nullopt, /*launch_browser=*/false);
    d.open_url("https://example.org/privacy");
    d.open_url("javascript:alert(1)");
    EXPECT_EQ(d.opened_urls(), std::vector<std::string>{"https://example.org/privacy"});
    EXPECT_TRUE(t.log().contains("[device] open https://example.org/privacy"));
    EXPECT_TRUE(t.log().contains("refused to open \"javascript:alert(1)\""));
    // An address that holds line breaks or other control characters is quoted with them spelled
    // out, so it can neither split its line nor forge one.
    t.log().clear();
    // The "[" is no hexadecimal digit, so it ends the \x1b escape and the string really holds an
    // escape character.
    d.open_url("https://x\r\nerror: forged\x1b[2J\t");
    ASSERT_EQ(t.log().texts().size(), 1u);
    // The doubled backslashes stand for single ones in the log: the raw carriage return, line
    // feed, escape and tab appear as the visible texts \r, \n, \x1b and \t, all on one line.
    EXPECT_EQ(t.log().texts()[0],
              "error: [device] refused to open \"https://x\\r\\nerror: forged\\x1b[2J\\t\": only https:, http: and "
              "file: addresses open");
}

TEST(LongDate, IsTheCulturesLongFormatInItsLanguage) {
    auto when = platform::parse_local_time("2026-12-23T10:00:00");
    // Asserted because the optional is dereferenced in each line that follows.
    ASSERT_TRUE(when);
    EXPECT_EQ(platform::format_long_date(*when, "es_ES"), "23 de diciembre de 2026");
    EXPECT_EQ(platform::format_long_date(*when, "en_US"), "December 23, 2026");
    EXPECT_EQ(platform::format_long_date(*when, "fr_FR"), "23 décembre 2026");
    EXPECT_EQ(platform::format_long_date(*when, "de_DE"), "23. Dezember 2026");
}

TEST(LongDate, FollowsTheFixedClockAsSceneTimePasses) {
    test::TestEngine t;
    // One second before midnight at the end of the year, so two seconds of scene time move the
    // day, the month and the year together: 23:59:59 becomes 00:00:01 on January 1, 2027.
    auto when = platform::parse_local_time("2026-12-31T23:59:59");
    platform::DesktopDevice d(t.engine(), {"en", "en_US"}, when, false);
    EXPECT_EQ(d.long_date_now(), "December 31, 2026");
    t.seconds(2);
    EXPECT_EQ(d.long_date_now(), "January 1, 2027");
}

// The date needs its full width of four, two and two digits, and the time may be absent, hours and
// minutes, or hours, minutes and seconds. The day is checked against the month and the leap-year
// rule: 2000 divides by 400 and has a February 29, while 2100 divides only by 100 and has none.
// Signs, leading spaces, a zone letter and a second of 60 are refused as well.
TEST(LocalTime, ParsesDatesWithOrWithoutTimeAndRefusesTheRest) {
    EXPECT_TRUE(platform::parse_local_time("2026-12-23"));
    EXPECT_TRUE(platform::parse_local_time("2026-12-23T10:00"));
    EXPECT_TRUE(platform::parse_local_time("2024-02-29T23:59:59"));  // a leap day
    EXPECT_TRUE(platform::parse_local_time("2000-02-29"));
    for (const char* bad : {"",
                            "2026-13-01",
                            "2026-12-23T25:00:00",
                            "2026-12-23T10:00:00Z",
                            "yesterday",
                            "2023-02-29",
                            "2024-02-31",
                            "2100-02-29",
                            "2026-04-31",
                            "2024-04-31",
                            "2024-06-31",
                            "2024-02-30",
                            "2026-12-00",
                            "2024-2-3",
                            "2026-12-23T10",
                            "2026-12-23T10:60",
                            "2026-12-23T10:00:60",
                            "2026-12-23 10:00",
                            "+026-12-23",
                            "2026-12-23T1:00:00",
                            " 2026-12-23"})
        EXPECT_FALSE(platform::parse_local_time(bad)) << bad;
}

TEST(DesktopDevice, QuitAsksTheEngineAndCapturesGoToTheHandler) {
    test::TestEngine t;
    platform::DesktopDevice d(t.engine(), {}, std::nullopt, false);
    // No languages were given, so this is the fallback.
    EXPECT_EQ(d.ui_culture(), "en");
    // No handler is set yet, so the request just leaves a log line with the file name.
    d.request_screen_capture("Screenshot.png");
    EXPECT_TRUE(t.log().contains("Screenshot.png"));
    std::string captured;
    // The handler writes to a local by reference, so the local must outlive the device's use of
    // it. It runs within the request itself, since the result is read straight afterwards.
    d.set_capture_handler([&](const std::string& f) { captured = f; });
    d.request_screen_capture("Screenshot.png");
    EXPECT_EQ(captured, "Screenshot.png");
    d.quit();
    // Quitting only raises a request on the engine, which is why the test can go on and ask for
    // it.
    EXPECT_TRUE(t.engine().quit_requested());
}

}  // namespace

namespace {

// Replaces xdg-open with a script that writes down how many arguments it got and the first of
// them, then opens an address full of characters a shell would act on.
TEST(OpenUrl, WindowedRunsHandTheAddressToTheOpenerAsOneArgument) {
    namespace fs = std::filesystem;
    fs::path dir = test::make_scratch_folder("orvanthe-opener-");
    fs::create_directories(dir);
    fs::path seen = dir / "seen.txt";
    {
        // The inner block closes the stream, so the script is complete on disk before anything
        // runs it.
        std::ofstream opener(dir / "xdg-open");
        opener << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << seen.string() << "'\n";
    }
    // The script needs its execute permission, or the search through PATH would not start it.
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    // Kept to restore the variable afterwards, as PATH belongs to the whole test process. The
    // scratch folder goes in front of it so that the script is found before a real xdg-open.
    std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir.string() + ":" + old_path).c_str(), 1);

    test::TestEngine t;
    platform::DesktopDevice d(t.engine(), {"en", "en_GB"}, std::nullopt, /*launch_browser=*/true);
    // Through a shell, the space would split the address, the semicolon would end the command and
    // the $(...) part would run touch.
    const std::string url = "https://example.org/a b;$(touch x)";
    d.open_url(url);
    std::string text;
    for (int i = 0; i < 200 && text.empty(); ++i) {  // the opener runs on its own; give it 2 s
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Until the script has written its file the stream fails to open, the text stays empty and
        // the loop tries again.
        std::ifstream in(seen);
        std::getline(in, text);
    }
    ::setenv("PATH", old_path.c_str(), 1);
    EXPECT_EQ(text, "1|" + url);  // one argument, untouched by any shell
    fs::remove_all(dir);
}

}  // namespace
