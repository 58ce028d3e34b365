#include <cmath>
#include <limits>
#include <sstream>
#include "runtime/builtin/particle_effect.h"
#include "runtime/builtin/text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "runtime/runner/script_parser.h"
#include "runtime/runner/script_runner.h"
#include "support/test_engine.h"

namespace {

struct Runner : testing::Test {
    test::TestEngine t;
    std::ostringstream out;
    rt::ScriptRunner runner{t.engine(), [this] { t.frames(1); }, out};
    Runner() { t.load("demo"); }
    std::vector<std::string> lines() {
        std::vector<std::string> v;
        std::istringstream in(out.str());
        for (std::string l; std::getline(in, l);) v.push_back(l);
        return v;
    }
};

TEST_F(Runner, ListAndDumpDescribeTheScene) {
    std::istringstream script(
        "list\ndump lantern   # the effect\npress ui/light\nframes 1\ndump lantern\nwait 0.5\nscene\n");
    EXPECT_EQ(runner.run(script), rt::ScriptOutcome::finished);
    auto l = lines();
    EXPECT_NE(std::find(l.begin(), l.end(), "ui/light image button"), l.end());
    EXPECT_NE(std::find(l.begin(), l.end(), "lantern/flame box_collider"), l.end());
    auto dumps = std::vector<nlohmann::json>{};
    for (const auto& s : l)
        if (!s.empty() && s[0] == '{') dumps.push_back(nlohmann::json::parse(s));
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_EQ(dumps[0]["path"], "lantern");
    EXPECT_EQ(dumps[0]["position"], nlohmann::json({0.0, 1.0, 0.0}));
    EXPECT_EQ(dumps[0]["components"]["particle_effect"]["playing"], false);
    EXPECT_EQ(dumps[1]["components"]["particle_effect"]["playing"], true);  // the press reached the binding
    EXPECT_EQ(dumps[2]["name"], "demo");
    EXPECT_NEAR(t.now(), 1.0 / 60 + 0.5, 1e-9);
}

TEST_F(Runner, BadCommandsAndPathsStopTheScript) {
    for (const char* bad : {"jump 3", "dump nowhere", "press ui/hidden", "tap ui/title", "wait soon", "frames -1",
                            "screenshot x.png", "wait 1e308", "wait 86400.5", "wait inf", "wait nan", "wait -0.5"}) {
        std::istringstream script(std::string(bad) + "\nlist\n");
        EXPECT_EQ(runner.run(script), rt::ScriptOutcome::bad_command) << bad;
    }
    EXPECT_EQ(out.str(), "");  // nothing after a bad line ran
}

// A line past the limit stops the script without reading the rest of it, so a stream with no
// line feeds (/dev/zero) cannot fill memory; a line at the limit runs.
TEST_F(Runner, ALineLongerThanTheLimitIsABadCommand) {
    std::string at_limit = "frames 1" + std::string(4096 - 8, ' ');
    std::istringstream fits(at_limit + "\nscene\n");
    EXPECT_EQ(runner.run(fits), rt::ScriptOutcome::finished);
    EXPECT_EQ(t.frame(), 1);

    std::istringstream endless(std::string(1 << 20, '\0'));
    EXPECT_EQ(runner.run(endless), rt::ScriptOutcome::bad_command);
    EXPECT_LT(endless.tellg(), 8192);  // it stopped reading soon after the limit
}

// The limit is on the line itself: exactly 4096 bytes are taken, with an LF or a CR LF after
// them (the CR is part of the line end), and one byte more is refused.
TEST(ScriptParser, TheLineLimitHoldsToTheByte) {
    struct Case {
        std::string text;
        rt::script::LineRead read;
        std::size_t length;
    };
    const std::string at_limit(rt::script::max_line_bytes, 'x');
    const Case cases[] = {
        {at_limit + "\n", rt::script::LineRead::line, at_limit.size()},
        {at_limit + "\r\n", rt::script::LineRead::line, at_limit.size()},
        {at_limit, rt::script::LineRead::line, at_limit.size()},
        {at_limit + "x\n", rt::script::LineRead::too_long, 0},
        {at_limit + "\rx\n", rt::script::LineRead::too_long, 0},
        {"wait 1\r\n", rt::script::LineRead::line, 6},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        std::string line;
        EXPECT_EQ(rt::script::read_line(in, line), c.read) << c.text.size() << " bytes";
        if (c.read == rt::script::LineRead::line) {
            EXPECT_EQ(line.size(), c.length);
            EXPECT_EQ(line.find('\r'), std::string::npos);
        }
    }
}

// The longest wait a run may ask for is a day of scene time, to the second.
TEST(ScriptParser, AWaitOfUpToADayIsReachable) {
    struct Case {
        double seconds;
        bool reachable;
    };
    const Case cases[] = {{0.0, true},
                          {86400.0, true},
                          {86400.001, false},
                          {-1e-9, false},
                          {std::numeric_limits<double>::infinity(), false},
                          {std::nan(""), false}};
    for (const Case& c : cases) EXPECT_EQ(rt::script::is_reachable_wait(c.seconds), c.reachable) << c.seconds;
}

// Comments end a line's words; runs of blanks, tabs and a carriage return separate them.
TEST(ScriptParser, WordsStopAtTheComment) {
    EXPECT_EQ(rt::script::words_of(" dump \tcards/card  07 # the seventh\r"),
              (std::vector<std::string>{"dump", "cards/card", "07"}));
    EXPECT_TRUE(rt::script::words_of("# only a comment").empty());
}

// Commands the app adds sit in the same table as the built-ins and may replace them.
TEST_F(Runner, AnAddedCommandReplacesABuiltInOfItsName) {
    int shots = 0;
    runner.add_command("screenshot", [&](const std::vector<std::string>& args, std::ostream&) {
        ++shots;
        return args.size() == 1;
    });
    std::istringstream script("screenshot a.png\nscreenshot\n");
    EXPECT_EQ(runner.run(script), rt::ScriptOutcome::bad_command);
    EXPECT_EQ(shots, 2);
    EXPECT_EQ(runner.line_number(), 2);
}

TEST_F(Runner, SendDeliversWithAnIntegerAndPathsMayHoldBlanks) {
    t.load_text(R"({"objects": [{"name": "card 07", "components": [{"type": "particle_effect"}]}]})");
    std::istringstream script("send card 07 play\n");
    EXPECT_EQ(runner.run(script), rt::ScriptOutcome::finished);
    EXPECT_TRUE(t.find("card 07").get_component<rt::ParticleEffect>()->is_playing());
}

// Texts reach the scene from files and settings, so a dump may meet bytes that are not UTF-8:
// each one is written as U+FFFD and the line stays valid JSON.
TEST_F(Runner, DumpReplacesInvalidUtf8) {
    t.load_text(R"({"objects": [{"name": "sheet", "components": [{"type": "text"}]}]})");
    t.find("sheet").get_component<rt::Text>()->text = "ca\xffrta \xc3";
    std::istringstream script("dump sheet\n");
    EXPECT_EQ(runner.run(script), rt::ScriptOutcome::finished);
    auto l = lines();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(l[0])["components"]["text"]["text"], "ca\xef\xbf\xbdrta \xef\xbf\xbd");
}

// A window draws only what a command can look at: a wait's frames before its last go to the
// unseen-frame callback, `frames N` shows every frame, and the scene's time is the same either way.
TEST_F(Runner, AWaitShowsOnlyItsLastFrame) {
    int seen = 0, unseen = 0;
    rt::ScriptRunner window{t.engine(),
                            [&] {
                                ++seen;
                                t.frames(1);
                            },
                            out};
    window.run_unseen_frames_with([&] {
        ++unseen;
        t.frames(1);
    });
    std::istringstream script("wait 0.5\nframes 3\nwait 0\nwait 0.01\n");
    EXPECT_EQ(window.run(script), rt::ScriptOutcome::finished);
    EXPECT_EQ(unseen, 29);
    EXPECT_EQ(seen, 1 + 3 + 1);
    EXPECT_NEAR(t.now(), 34.0 / 60, 1e-9);
}

}  // namespace
