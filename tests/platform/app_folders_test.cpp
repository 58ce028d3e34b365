// The one place the config and data folders come from: the base-directory rules, a missing
// home, and a folder that cannot be written named as such.

#include "platform/device/app_folders.h"
#include "support/scratch.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

using Env = std::map<std::string, std::string>;

std::optional<std::string> folder(platform::AppFolder which, const Env& env,
                                  std::optional<std::string> user_home = std::nullopt) {
    platform::FolderSources sources;
    sources.getenv = [&env](const char* name) -> const char* {
        auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    };
    sources.user_home = [user_home] { return user_home; };
    return platform::app_folder(which, sources);
}

TEST(AppFolders, FollowTheBaseDirectoryRules) {
    using platform::AppFolder;
    struct Case {
        AppFolder which;
        Env env;
        std::optional<std::string> user_home;
        std::optional<std::string> folder;
    };
    const std::string home = "/home/u";
    const Case cases[] = {
        {AppFolder::config, {{"XDG_CONFIG_HOME", "/cfg"}, {"HOME", home}}, {}, "/cfg/orvanthe"},
        {AppFolder::data, {{"XDG_DATA_HOME", "/data/"}, {"HOME", home}}, {}, "/data/orvanthe"},
        {AppFolder::config, {{"HOME", home}}, {}, "/home/u/.config/orvanthe"},
        {AppFolder::data, {{"HOME", home}}, {}, "/home/u/.local/share/orvanthe"},
        // A relative or empty value is no place: it is ignored, for both folders alike.
        {AppFolder::config, {{"XDG_CONFIG_HOME", "cfg"}, {"HOME", home}}, {}, "/home/u/.config/orvanthe"},
        {AppFolder::data, {{"XDG_DATA_HOME", "data"}, {"HOME", home}}, {}, "/home/u/.local/share/orvanthe"},
        {AppFolder::config, {{"XDG_CONFIG_HOME", ""}, {"HOME", home}}, {}, "/home/u/.config/orvanthe"},
        // Without HOME (or with a relative one) the user database's home is used...
        {AppFolder::config, {}, "/var/lib/u", "/var/lib/u/.config/orvanthe"},
        {AppFolder::data, {{"HOME", "."}}, "/var/lib/u", "/var/lib/u/.local/share/orvanthe"},
        {AppFolder::config, {{"HOME", "/"}}, {}, "/.config/orvanthe"},
        // ...and with no home at all there is no folder, never the current one.
        {AppFolder::config, {}, {}, std::nullopt},
        {AppFolder::data, {{"HOME", ""}}, "relative", std::nullopt},
    };
    for (const Case& c : cases) {
        std::string env;
        for (const auto& [k, v] : c.env) env += k + "=" + v + " ";
        EXPECT_EQ(folder(c.which, c.env, c.user_home), c.folder) << env << "user home " << c.user_home.value_or("none");
    }
}

TEST(AppFolders, AFolderIsMadeAndOneThatCannotBeWrittenIsSaidToBe) {
    namespace fs = std::filesystem;
    const fs::path dir = test::make_scratch_folder("orvanthe-folders-");
    fs::remove_all(dir);
    std::string why;
    ASSERT_TRUE(platform::ensure_folder((dir / "a" / "b").string(), why)) << why;
    EXPECT_TRUE(fs::is_directory(dir / "a" / "b"));
    EXPECT_TRUE(platform::ensure_folder((dir / "a" / "b").string(), why));  // there already

    // A file where a folder should be.
    { std::ofstream((dir / "file").string()) << "x"; }
    EXPECT_FALSE(platform::ensure_folder((dir / "file" / "sub").string(), why));
    EXPECT_NE(why.find("cannot create the folder"), std::string::npos) << why;

    // A folder the user may not write: made read-only for a user, or, run as root (who writes
    // whatever the mode says), checked by a child that runs as nobody.
    fs::permissions(dir / "a", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    auto check_unwritable = [&]() -> int {
        std::string reason;
        if (platform::ensure_folder((dir / "a" / "c").string(), reason)) return 1;
        if (reason.find("Permission denied") == std::string::npos) return 2;
        if (platform::ensure_folder((dir / "a").string(), reason)) return 3;
        if (reason.find("is not writable") == std::string::npos) return 4;
        return 0;
    };
    if (::geteuid() != 0) {
        EXPECT_EQ(check_unwritable(), 0);
    } else {
        fs::permissions(dir, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
        pid_t child = ::fork();
        if (child == 0) ::_exit(::setgid(65534) == 0 && ::setuid(65534) == 0 ? check_unwritable() : 9);
        ASSERT_GT(child, 0);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1, 3: accepted; 2, 4: not said why; 9: no other user";
    }
    fs::permissions(dir / "a", fs::perms::owner_all);
    fs::remove_all(dir);
}

}  // namespace
