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

// A held load waits, by name or by build index, with its operation undone and the running
// scene going on (its tasks still resume), until the hold lets that scene through; a scene the
// hold lets through at once loads as it would unheld.
TEST_F(SceneLoads, AHeldLoadWaitsWithTheRunningSceneUntilItsSceneMayLoad) {
    bool arrived = false;
    std::vector<std::string> asked;
    t.engine().hold_loads_until([&](const std::string& scene) {
        asked.push_back(scene);
        return arrived || scene == "first";
    });
    for (bool by_index : {false, true}) {
        SCOPED_TRACE(by_index ? "by build index" : "by name");
        arrived = false;
        t.load("first");
        Probe& keeper = *t.find("keeper").get_component<Probe>();
        t.scene().send(t.find("keeper"), "waits");  // a wait, then one frame more
        auto op = by_index ? t.engine().load_async(1) : t.engine().load_async("second");
        t.seconds(2);
        EXPECT_FALSE(op->done);
        EXPECT_FALSE(t.engine().failed());
        EXPECT_TRUE(t.engine().load_held());
        EXPECT_EQ(t.scene().name(), "first");
        ASSERT_FALSE(keeper.calls.empty());
        EXPECT_EQ(keeper.calls.back().rfind("third@", 0), 0u);  // the running scene's tasks went on
        arrived = true;
        t.frames(1);
        EXPECT_TRUE(op->done);
        EXPECT_FALSE(t.engine().load_held());
        EXPECT_EQ(t.scene().name(), "second");
    }
    EXPECT_EQ(asked.back(), "second");
    arrived = false;
    t.engine().request_load("first");
    t.frames(1);
    EXPECT_EQ(t.scene().name(), "first");
}

TEST_F(SceneLoads, NamesThatAreNotSceneNamesAreRefused) {
    auto issues = t.engine().load_now("../scenes/first");
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].code, rt::LoadError::unknown_scene);
}

}  // namespace
