#include "app/assets_location.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A scratch tree with every place the search may look at:
//   source/assets              the source tree's assets (valid)
//   env                        a folder named by ORVANTHE_ASSETS (valid)
//   empty                      a folder with no build list
//   build/bin                  where this build puts the program
//   link -> build              the build folder reached through a symlink
//   prefix/games               an installed program, its data in prefix/share/games/orvanthe
//   moved/games                an installed program whose data was left behind
class AssetsSearchTree : public testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("orvanthe_assets_" + std::to_string(::getpid()) + "_" +
                                             testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        for (const char* folder : {"source/assets", "env", "prefix/share/games/orvanthe"}) write_build_list(folder);
        for (const char* folder : {"empty", "build/bin", "prefix/games", "moved/games"})
            fs::create_directories(root_ / folder);
        fs::create_directory_symlink(root_ / "build", root_ / "link");
    }
    void TearDown() override { fs::remove_all(root_); }

    void write_build_list(const std::string& folder) {
        fs::create_directories(root_ / folder / "scenes");
        std::ofstream(root_ / folder / "scenes" / "build.json") << R"({"scenes": ["main"]})";
    }

    // `program` is a path under the tree ("" for an unknown program); option and environment
    // name folders under the tree too ("" for not given).
    app::AssetsInputs inputs(const std::string& option, const std::string& environment,
                             const std::string& program) const {
        app::AssetsInputs in;
        if (!option.empty()) in.option = (root_ / option).string();
        if (!environment.empty()) in.environment = (root_ / environment).string();
        if (!program.empty()) in.program = root_ / program;
        in.data_from_program = "../share/games/orvanthe";
        in.build_program_dir = root_ / "build/bin";
        in.source_assets = root_ / "source/assets";
        return in;
    }

    fs::path root_;
};

struct SearchCase {
    const char* name;
    const char* option;
    const char* environment;
    const char* program;
    const char* found;                // under the tree, "" when nothing is found
    std::vector<std::string> looked;  // each place as "folder under the tree (reason)"
};

const SearchCase kSearchCases[] = {
    {"option_wins_over_everything", "env", "source/assets", "prefix/games/orvanthe", "env", {"env (--assets)"}},
    {"bad_option_is_not_replaced", "empty", "env", "prefix/games/orvanthe", "", {"empty (--assets)"}},
    {"environment_wins_over_the_program", "", "env", "prefix/games/orvanthe", "env", {"env (ORVANTHE_ASSETS)"}},
    {"bad_environment_is_not_replaced", "", "empty", "build/bin/orvanthe", "", {"empty (ORVANTHE_ASSETS)"}},
    {"installed_program_finds_its_data",
     "",
     "",
     "prefix/games/orvanthe",
     "prefix/share/games/orvanthe",
     {"prefix/share/games/orvanthe (beside the program)"}},
    {"moved_program_without_data",
     "",
     "",
     "moved/games/orvanthe",
     "",
     {"moved/share/games/orvanthe (beside the program)"}},
    {"build_program_uses_the_source_tree",
     "",
     "",
     "build/bin/orvanthe",
     "source/assets",
     {"source/assets (the source tree of this build)"}},
    {"build_folder_through_a_symlink",
     "",
     "",
     "link/bin/orvanthe",
     "source/assets",
     {"source/assets (the source tree of this build)"}},
};

// gtest names each case by this instead of dumping the struct's bytes.
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class AssetsSearch : public AssetsSearchTree, public testing::WithParamInterface<SearchCase> {};

TEST_P(AssetsSearch, LooksInOrderAndFindsTheRightFolder) {
    const SearchCase& c = GetParam();
    const app::AssetsSearch s = app::find_assets(inputs(c.option, c.environment, c.program));
    std::vector<std::string> looked;
    for (const app::AssetsPlace& p : s.looked)
        looked.push_back(p.folder.lexically_relative(root_).string() + " (" + p.reason + ")");
    EXPECT_EQ(looked, c.looked);
    if (*c.found) {
        ASSERT_TRUE(s.found.has_value());
        EXPECT_EQ(fs::weakly_canonical(*s.found), fs::weakly_canonical(root_ / c.found));
    } else {
        EXPECT_FALSE(s.found.has_value());
        // The message names every place looked at, in full.
        const std::string message = app::describe_missing_assets(s);
        for (const app::AssetsPlace& p : s.looked)
            EXPECT_NE(message.find(p.folder.string() + " (" + p.reason + ")"), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(All, AssetsSearch, testing::ValuesIn(kSearchCases),
                         [](const testing::TestParamInfo<SearchCase>& p) { return std::string(p.param.name); });

TEST_F(AssetsSearchTree, UnknownProgramPathIsReportedWithTheWayOut) {
    const app::AssetsSearch s = app::find_assets(inputs("", "", ""));
    EXPECT_FALSE(s.found.has_value());
    EXPECT_TRUE(s.program_unknown);
    EXPECT_NE(app::describe_missing_assets(s).find("--assets"), std::string::npos);
}

TEST_F(AssetsSearchTree, FolderWithoutTheBuildListHoldsNoAssets) {
    EXPECT_TRUE(app::holds_assets(root_ / "env"));
    EXPECT_FALSE(app::holds_assets(root_ / "empty"));
    EXPECT_FALSE(app::holds_assets(root_ / "missing"));
    // A build list that is a folder, not a file, does not count.
    fs::create_directories(root_ / "odd/scenes/build.json");
    EXPECT_FALSE(app::holds_assets(root_ / "odd"));
}

}  // namespace
