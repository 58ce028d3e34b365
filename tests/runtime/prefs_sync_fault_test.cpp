// A preferences write whose sync fails (fsync replaced by a preloaded one that fails while the
// test asks it to): the failure is reported, and the file keeps the value it held.

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "runtime/core/log.h"
#include "runtime/prefs/preferences.h"
#include "support/scratch.h"

namespace {

namespace fs = std::filesystem;

TEST(PrefsSyncFault, AFailedSyncIsReportedAndTheFileKeepsItsValue) {
    const fs::path dir = test::make_scratch_folder("orvanthe-prefs-sync-");
    fs::remove_all(dir);
    const std::string file = (dir / "prefs.json").string();
    rt::LogCapture log;
    rt::Preferences p(file);
    ASSERT_TRUE(p.set("musica", 1));

    ::setenv("ORVANTHE_TEST_FAIL_FSYNC", "1", 1);
    const bool written = p.set("musica", 0);
    ::unsetenv("ORVANTHE_TEST_FAIL_FSYNC");

    EXPECT_FALSE(written);
    EXPECT_TRUE(log.contains("Input/output error")) << "no failure reported";
    EXPECT_EQ(rt::Preferences(file).get("musica", 0), 1);
    EXPECT_EQ(p.get("musica", 1), 0);  // the run goes on with the new value
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++files;
    EXPECT_EQ(files, 1u);  // no temporary file stays behind
    fs::remove_all(dir);
}

}  // namespace
