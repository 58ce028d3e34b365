#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "runtime/core/log.h"
#include "runtime/prefs/preferences.h"

namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, int, std::less<>>;

struct Prefs : testing::Test {
    fs::path dir = fs::temp_directory_path() / ("orvanthe-prefs-" + std::to_string(::getpid()) + "-" +
                                                testing::UnitTest::GetInstance()->current_test_info()->name());
    std::string file = (dir / "prefs.json").string();
    rt::LogCapture log;
    Prefs() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Prefs() override {
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    static void write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    void write(const std::string& text) { write(file, text); }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string read() { return read(file); }
    std::vector<std::string> folder() {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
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
    EXPECT_EQ(folder(), std::vector<std::string>{"prefs.json"});  // no temporary file stays
}

// A file that holds no preferences object reads as empty and is reported once; the first change
// keeps it aside, byte for byte, before writing the new file.
TEST_F(Prefs, AnUnreadableFileIsReportedOnceAndKeptAsideBeforeTheFirstWrite) {
    for (const std::string broken : {"{\"musica\": 1", "garbage\x01\x02", "[1, 2]", ""}) {
        fs::remove(file + ".bad");
        write(broken);
        log.clear();
        rt::Preferences p(file);
        EXPECT_EQ(p.values(), Values{}) << broken;
        EXPECT_EQ(log.lines().size(), 1u) << broken;
        EXPECT_TRUE(log.contains("prefs.json.bad")) << broken;
        p.get("musica", 0);
        EXPECT_EQ(log.lines().size(), 1u);  // reported once, not on every read
        EXPECT_EQ(read(), broken);          // nothing is touched before a change
        EXPECT_TRUE(p.set("result_gdpr", 1));
        EXPECT_TRUE(p.set("musica", 0));
        EXPECT_EQ(read(file + ".bad"), broken);
        EXPECT_EQ(rt::Preferences(file).values(), (Values{{"musica", 0}, {"result_gdpr", 1}}));
    }
}

// Each damaged file is kept under a name of its own: a second one never replaces the first.
TEST_F(Prefs, EveryDamagedFileIsKeptUnderItsOwnName) {
    write(file + ".2.bad", "older, kept by hand");
    for (const std::string broken : {"first damage", "[\"second\"]", "{\"third\""}) {
        write(broken);
        rt::Preferences p(file);
        EXPECT_TRUE(p.set("musica", 1)) << broken;
    }
    EXPECT_EQ(read(file + ".bad"), "first damage");
    EXPECT_EQ(read(file + ".2.bad"), "older, kept by hand");
    EXPECT_EQ(read(file + ".3.bad"), "[\"second\"]");
    EXPECT_EQ(read(file + ".4.bad"), "{\"third\"");
    EXPECT_EQ(rt::Preferences(file).values(), (Values{{"musica", 1}}));
}

// A file far larger than any preferences file is not read in: it is damaged, kept aside whole
// at the first change, and the new file replaces it.
TEST_F(Prefs, AFileBeyondTheSizeLimitIsKeptAsideUnread) {
    std::string just_fits = R"({"musica": 1, "pad": ")";
    just_fits += std::string(rt::Preferences::max_file_bytes - just_fits.size() - 2, 'x') + "\"}";
    ASSERT_EQ(just_fits.size(), rt::Preferences::max_file_bytes);
    write(just_fits);
    EXPECT_EQ(rt::Preferences(file).get("musica", 0), 1);  // at the limit it is read as ever

    const std::string too_large = just_fits + " ";
    write(too_large);
    log.clear();
    rt::Preferences p(file);
    EXPECT_EQ(p.values(), Values{});
    EXPECT_TRUE(log.contains("larger than 64 KiB")) << (log.lines().empty() ? "" : log.lines()[0].text);
    EXPECT_TRUE(p.set("primera", 1));
    EXPECT_EQ(read(file + ".bad"), too_large);
    EXPECT_EQ(rt::Preferences(file).values(), (Values{{"primera", 1}}));
}

// The very first run has no folder yet: the first change makes it and lands in it.
TEST_F(Prefs, TheFirstWriteMakesTheFolder) {
    const std::string nested = (dir / "config" / "orvanthe" / "prefs.json").string();
    rt::Preferences p(nested);
    EXPECT_TRUE(p.set("primera", 1));
    EXPECT_EQ(rt::Preferences(nested).values(), (Values{{"primera", 1}}));
}

// A folder the user may not write is named as the reason, not a missing file. Run as root (who
// writes whatever the mode says) the write is tried by a child running as nobody.
TEST_F(Prefs, AFolderThatCannotBeMadeIsTheReasonGiven) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the browser build has no users";
#endif
    const fs::path locked = dir / "locked";
    fs::create_directory(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                fs::perms::others_exec | fs::perms::group_read | fs::perms::group_exec);
    fs::permissions(dir, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    const std::string path = (locked / "orvanthe" / "prefs.json").string();
    auto attempt = [&]() -> int {
        rt::LogCapture inner;
        rt::Preferences p(path);
        if (p.set("musica", 1)) return 1;
        if (!inner.contains("cannot create the folder") || !inner.contains("Permission denied")) return 2;
        return 0;
    };
    if (::geteuid() != 0) {
        EXPECT_EQ(attempt(), 0);
        return;
    }
    pid_t child = ::fork();
    if (child == 0) ::_exit(::setgid(65534) == 0 && ::setuid(65534) == 0 ? attempt() : 9);
    ASSERT_GT(child, 0);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: written; 2: another reason given; 9: no other user";
}

// One bad value costs that key only, named in one log line; every integer key survives.
TEST_F(Prefs, ABadValueDropsOnlyItsOwnKey) {
    for (const char* bad : {"\"hi\"", "1.5", "1.0", "true", "null", "[1]", "{}", "4294967297", "-2147483649"}) {
        write(std::string(R"({"musica": 0, "note": )") + bad +
              R"(, "primera": 1, "result_gdpr": 2147483647, "result_gdpr_sdk": -2147483648})");
        log.clear();
        rt::Preferences p(file);
        EXPECT_EQ(
            p.values(),
            (Values{{"musica", 0}, {"primera", 1}, {"result_gdpr", 2147483647}, {"result_gdpr_sdk", -2147483648}}))
            << bad;
        ASSERT_EQ(log.lines().size(), 1u) << bad;
        EXPECT_TRUE(log.contains("\"note\"")) << bad;
        p.set("musica", 1);
        EXPECT_EQ(rt::Preferences(file).get("result_gdpr", 0), 2147483647) << bad;
        EXPECT_FALSE(fs::exists(file + ".bad")) << bad;
    }
}

TEST_F(Prefs, AnInterruptedWriteLeavesTheOldFileWhole) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the browser build has no file-size limit";
#endif
    rt::Preferences p(file);
    p.set("musica", 1);
    const std::string before = read();
    // The file-size limit stops the write of the temporary file halfway, as a full disk would.
    struct rlimit old_limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    auto* old_handler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old_limit;
    small.rlim_cur = 4;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = p.set("musica", 0);
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    ::signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(written);
    EXPECT_EQ(read(), before);
    EXPECT_EQ(p.get("musica", 0), 0);  // the run goes on with the new value
    EXPECT_EQ(rt::Preferences(file).get("musica", 0), 1);
    EXPECT_EQ(folder(), std::vector<std::string>{"prefs.json"});
}

// Two writers at once each use a temporary file of their own, so a reader never finds a torn
// or empty file between them.
TEST_F(Prefs, TwoWritersAtOnceNeverLeaveATornFile) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the browser build has no threads";
#endif
    rt::Preferences a(file), b(file);
    a.set("musica", 0);  // the file exists from here on, so every read must find it whole
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!done)
            if (!nlohmann::json::accept(read())) ++torn;
    });
    std::thread wa([&] {
        for (int i = 0; i < 150; ++i) a.set("musica", i);
    });
    std::thread wb([&] {
        for (int i = 0; i < 150; ++i) b.set("primera", i);
    });
    wa.join();
    wb.join();
    done = true;
    reader.join();
    EXPECT_EQ(torn, 0);
    EXPECT_TRUE(nlohmann::json::accept(read()));
    EXPECT_EQ(folder(), std::vector<std::string>{"prefs.json"});
}

// A folder or a pipe at the path is refused: reported once, never replaced, the value kept.
TEST_F(Prefs, APathThatIsNoRegularFileIsNeverReplaced) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the browser build has no named pipes";
#endif
    const std::string folder_path = (dir / "folder").string();
    const std::string pipe_path = (dir / "pipe").string();
    const std::string link_to_pipe = (dir / "link").string();
    fs::create_directory(folder_path);
    ASSERT_EQ(::mkfifo(pipe_path.c_str(), 0600), 0);
    fs::create_symlink(pipe_path, link_to_pipe);
    for (const std::string& path : {folder_path, pipe_path, link_to_pipe}) {
        log.clear();
        rt::Preferences p(path);
        EXPECT_FALSE(p.set("musica", 1)) << path;
        EXPECT_EQ(p.get("musica", 0), 1) << path;
        EXPECT_EQ(log.lines().size(), 1u) << path;
        EXPECT_TRUE(log.contains("not a regular file")) << path;
    }
    EXPECT_TRUE(fs::is_directory(folder_path));
    EXPECT_TRUE(fs::is_fifo(pipe_path));
    EXPECT_TRUE(fs::is_symlink(link_to_pipe));
}

// A file that is there but cannot be read is not "no file yet": it is reported and left alone.
TEST_F(Prefs, AFileThatCannotBeReadIsLeftAsItIs) {
    const std::string plain = (dir / "plain").string();
    write(plain, "x");
    std::vector<std::string> paths{plain + "/prefs.json"};  // a file where a folder should be
    if (::geteuid() != 0) {                                 // root reads whatever the mode says
        write(R"({"musica": 0})");
        fs::permissions(file, fs::perms::none);
        paths.push_back(file);
    }
    for (const std::string& path : paths) {
        log.clear();
        rt::Preferences p(path);
        EXPECT_EQ(log.lines().size(), 1u) << path;
        EXPECT_FALSE(p.set("musica", 1)) << path;
        EXPECT_EQ(p.get("musica", 0), 1) << path;
        EXPECT_EQ(log.lines().size(), 1u) << path;
    }
    EXPECT_EQ(read(plain), "x");
    if (::geteuid() != 0) {
        fs::permissions(file, fs::perms::owner_read);
        EXPECT_EQ(read(), R"({"musica": 0})");
    }
}

// A linked file stays a link and its target is updated; the target keeps its mode.
TEST_F(Prefs, WritesGoThroughALinkAndKeepTheMode) {
    const std::string real = (dir / "real.json").string();
    const std::string link = (dir / "link.json").string();
    const std::string dangling = (dir / "dangling.json").string();
    write(real, R"({"musica": 1})");
    fs::permissions(real, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::create_symlink("real.json", link);
    fs::create_symlink("later.json", dangling);

    rt::Preferences p(link);
    EXPECT_EQ(p.get("musica", 0), 1);
    EXPECT_TRUE(p.set("primera", 1));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(rt::Preferences(real).values(), (Values{{"musica", 1}, {"primera", 1}}));
    EXPECT_EQ(fs::status(real).permissions(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    rt::Preferences q(dangling);
    EXPECT_TRUE(q.set("musica", 1));
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(rt::Preferences((dir / "later.json").string()).get("musica", 0), 1);
}

// Temporary files of writers killed mid-write go at the next start; a live writer's stays.
TEST_F(Prefs, TemporaryFilesOfDeadWritersAreRemovedAtStart) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the browser build has no child processes";
#endif
    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    const std::string dead = ".prefs.json." + std::to_string(child) + ".a1b2c3";
    const std::string live = ".prefs.json." + std::to_string(::getppid()) + ".d4e5f6";
    write(R"({"musica": 1})");
    write((dir / dead).string(), "{");
    write((dir / live).string(), "{");
    rt::Preferences p(file);
    EXPECT_EQ(p.get("musica", 0), 1);
    EXPECT_EQ(folder(), (std::vector<std::string>{live, "prefs.json"}));
}

}  // namespace
