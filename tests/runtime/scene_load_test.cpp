#include <gtest/gtest.h>

#include "runtime/probe.h"
#include "support/test_engine.h"

namespace {

using test::Probe;

struct SceneLoads : testing::Test {
    test::TestEngine t{test::data_dir()};
    SceneLoads() {
        test::register_probe(t.engine());
        t.load("first");
    }
};

TEST_F(SceneLoads, ByNameDestroysOldComponentsAndTheirTasksWithoutResuming) {
    Probe* keeper = t.find("keeper").get_component<Probe>();
    t.scene().send(t.find("keeper"), "waits");  // one-second wait
    Probe::statics_kept = 42;
    const int destroyed = Probe::destroyed;
    t.engine().request_load("second");
    t.frames(1);
    ASSERT_EQ(t.scene().name(), "second");
    EXPECT_EQ(Probe::destroyed, destroyed + 1);
    EXPECT_EQ(Probe::statics_kept, 42);
    (void)keeper;  // gone now; its task was destroyed where it waited
    t.seconds(2);  // nothing of the old task runs (it would crash on its freed component)
    Probe& other = *t.find("other").get_component<Probe>();
    EXPECT_EQ(other.calls, (std::vector<std::string>{"awake", "start"}));
}

TEST_F(SceneLoads, ByBuildIndexAndAsynchronouslyAwaited) {
    auto op = t.engine().load_async(1);
    EXPECT_FALSE(op->done);
    EXPECT_EQ(t.scene().name(), "first");  // applied at the end of the frame
    t.frames(1);
    EXPECT_TRUE(op->done);
    EXPECT_EQ(t.scene().name(), "second");
    EXPECT_EQ(t.scene().build_index(), 1);
}

TEST_F(SceneLoads, AFailedLoadKeepsTheRunningSceneAndStopsTheEngine) {
    t.engine().request_load("missing");
    t.frames(1);
    EXPECT_TRUE(t.engine().failed());
    ASSERT_EQ(t.engine().failure().size(), 1u);
    EXPECT_EQ(t.engine().failure()[0].code, rt::LoadError::file_not_found);
    EXPECT_EQ(t.scene().name(), "first");
}

TEST_F(SceneLoads, NamesThatAreNotSceneNamesAreRefused) {
    auto issues = t.engine().load_now("../scenes/first");
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].code, rt::LoadError::unknown_scene);
}

}  // namespace
