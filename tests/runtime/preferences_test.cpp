#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "runtime/core/log.h"
#include "runtime/prefs/preferences.h"

namespace {

namespace fs = std::filesystem;

struct Prefs : testing::Test {
    fs::path dir = fs::temp_directory_path() / ("orvanthe-prefs-" + std::to_string(::getpid()) + "-" +
                                                testing::UnitTest::GetInstance()->current_test_info()->name());
    std::string file = (dir / "prefs.json").string();
    rt::LogCapture log;
    Prefs() { fs::create_directories(dir); }
    ~Prefs() override { fs::remove_all(dir); }
    void write(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
    std::string read() {
        std::ifstream in(file);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST_F(Prefs, SurviveARestart) {
    {
        rt::Preferences p(file);
        EXPECT_EQ(p.get("musica", 0), 0);
        p.set("musica", 1);
        p.set("primera", 1);
    }
    rt::Preferences again(file);
    EXPECT_EQ(again.get("musica", 0), 1);
    EXPECT_EQ(again.get("primera", 0), 1);
    EXPECT_EQ(again.get("missing", 7), 7);
}

TEST_F(Prefs, AnUnreadableFileReadsEmptyIsReportedOnceAndIsRewrittenWhole) {
    for (const char* broken : {"{\"musica\": 1", "garbage\x01\x02", "[1, 2]", "{\"musica\": \"on\"}"}) {
        write(broken);
        log.clear();
        rt::Preferences p(file);
        EXPECT_EQ(p.get("musica", 0), 0) << broken;
        EXPECT_EQ(log.lines().size(), 1u) << broken;
        p.get("musica", 0);
        EXPECT_EQ(log.lines().size(), 1u);   // reported once, not on every read
        p.set("result_gdpr", 1);
        EXPECT_EQ(rt::Preferences(file).values(), (std::map<std::string, int, std::less<>>{{"result_gdpr", 1}}));
    }
}

TEST_F(Prefs, AnInterruptedWriteLeavesTheOldFileWhole) {
    rt::Preferences p(file);
    p.set("musica", 1);
    const std::string before = read();
    // The temporary file's place is taken, so the write cannot get as far as the rename.
    fs::create_directories(file + ".tmp");
    EXPECT_FALSE(p.set("musica", 0));
    EXPECT_EQ(read(), before);
    EXPECT_EQ(p.get("musica", 0), 0);   // the run goes on with the new value
    EXPECT_EQ(rt::Preferences(file).get("musica", 0), 1);
}

}  // namespace
