// Where a screen capture may go, and PNG files.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/app_data_dir.h"
#include "frontend/image_file.h"

namespace {

TEST(AppDataDir, CaptureNamesStayInTheFolder) {
    EXPECT_EQ(fe::file_in_folder("/d", "Screenshot.png"), "/d/Screenshot.png");
    for (const char* bad : {"", ".", "..", "../x.png", "a/b.png", "/etc/x"})
        EXPECT_EQ(fe::file_in_folder("/d", bad), std::nullopt) << bad;
    EXPECT_EQ(fe::file_in_folder("/d", std::string("a\0b", 3)), std::nullopt);
}

class TempDir : public testing::Test {
protected:
    void SetUp() override {
        // Named by the test and a random number as well as the process: test programs run side
        // by side, and under node every one of them has the same process id.
        dir = std::filesystem::temp_directory_path() /
              ("fe_files_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
               std::to_string(::getpid()) + "_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

using PngFiles = TempDir;

TEST_F(PngFiles, WriteThenReadGivesThePixelsBack) {
    // 2 x 3 pixels, each a different colour; written once top-down and once bottom-up.
    std::vector<std::uint8_t> rows;
    for (int i = 0; i < 6; ++i) rows.insert(rows.end(), {static_cast<std::uint8_t>(i * 40), 7, 9, 255});
    std::string error;
    std::string path = (dir / "a.png").string();
    ASSERT_TRUE(fe::write_png(path, 2, 3, rows.data(), false, error)) << error;
    fe::RgbaImage image = fe::read_image(path, error);
    ASSERT_EQ(image.width, 2);
    ASSERT_EQ(image.height, 3);
    EXPECT_EQ(std::vector<std::uint8_t>(image.pixels.data(), image.pixels.data() + image.pixels.size()), rows);
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));

    ASSERT_TRUE(fe::write_png(path, 2, 3, rows.data(), true, error)) << error;
    image = fe::read_image(path, error);
    // The bottom row (pixels 4 and 5) comes first now.
    EXPECT_EQ(image.pixels[0], 160);
    EXPECT_EQ(image.pixels[4], 200);
    EXPECT_EQ(image.pixels[8 * 2], 0);
}

TEST_F(PngFiles, FailuresAreReportedNotThrown) {
    std::string error;
    std::vector<std::uint8_t> pixel{1, 2, 3, 255};
    EXPECT_FALSE(fe::write_png((dir / "no_such_dir" / "x.png").string(), 1, 1, pixel.data(), false, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fe::write_png((dir / "x.png").string(), 0, 1, pixel.data(), false, error));
    error.clear();
    EXPECT_TRUE(fe::read_image((dir / "missing.png").string(), error).empty());
    EXPECT_FALSE(error.empty());
    std::FILE* f = std::fopen((dir / "junk.png").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a picture", f);
    std::fclose(f);
    EXPECT_TRUE(fe::read_image((dir / "junk.png").string(), error).empty());
}

}  // namespace
