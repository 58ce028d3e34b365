#include <gtest/gtest.h>

#include "runtime/probe.h"
#include "support/test_engine.h"

namespace {

using test::Probe;

const char* kTwoProbes = R"({"objects": [
  {"name": "a", "components": [{"type": "probe", "number": 2}]},
  {"name": "b", "components": [{"type": "probe", "number": 0}]}]})";

struct TaskTiming : testing::Test {
    test::TestEngine t;
    TaskTiming() {
        test::register_probe(t.engine());
        t.load_text(kTwoProbes);
    }
    Probe& probe(const char* path) { return *t.find(path).get_component<Probe>(); }
    std::vector<std::string> steps(const char* path) {
        std::vector<std::string> out;
        for (const auto& c : probe(path).calls)
            if (c != "awake" && c != "start") out.push_back(c);
        return out;
    }
};

TEST_F(TaskTiming, FirstStepRunsBeforeTheStarterGoesOn) {
    t.scene().send(t.find("a"), "waits");
    EXPECT_EQ(steps("a"), (std::vector<std::string>{"first@0"}));
}

TEST_F(TaskTiming, ShortWaitAtSixtyFpsResumesOnTheSecondFrameThenOneFrameWait) {
    t.frames(5);
    t.scene().send(t.find("a"), "waits");  // waits 0.02 s, then one frame
    t.frames(4);
    EXPECT_EQ(steps("a"), (std::vector<std::string>{"first@5", "second@7", "third@8"}));
    EXPECT_EQ(probe("a").task_count(), 0u);
}

TEST_F(TaskTiming, ZeroWaitResumesOnTheNextFrameNeverTheSame) {
    t.scene().send(t.find("b"), "waits");  // number 0: wait_seconds(0)
    t.frames(3);
    EXPECT_EQ(steps("b"), (std::vector<std::string>{"first@0", "second@1", "third@2"}));
}

TEST_F(TaskTiming, WholeSecondsOfFixedStepsAreExact) {
    probe("a").number = 100;  // one second: 60 frames at 60 fps
    t.frames(1);
    t.scene().send(t.find("a"), "waits");
    t.frames(61);
    EXPECT_EQ(steps("a")[1], "second@61");
}

TEST_F(TaskTiming, TwoTasksInterleaveAtTheirWaits) {
    t.scene().send(t.find("a"), "ticks", 3);  // 0.05 s apart: frames 0, 3, 6
    t.frames(1);
    t.scene().send(t.find("b"), "ticks", 2);  // from frame 1: frames 1, 4
    t.frames(8);
    EXPECT_EQ(steps("a"), (std::vector<std::string>{"tick 0@0", "tick 1@3", "tick 2@6"}));
    EXPECT_EQ(steps("b"), (std::vector<std::string>{"tick 0@1", "tick 1@4"}));
}

// A task started from inside another task's step has its first step at once; its next one
// comes on the next pass, never in the pass that started it, whether its component comes before
// or after the starter's in scene order, and never not at all. The starter may wait for it.
TEST(TaskNesting, ATaskStartedInATaskStepResumesOnTheNextPass) {
    for (const char* buddy : {"early", "late"}) {
        test::TestEngine t;
        test::register_probe(t.engine());
        t.load_text(std::string(R"({"objects": [
          {"name": "early", "components": [{"type": "probe"}]},
          {"name": "a", "components": [{"type": "probe", "buddy": ")") +
                    buddy + R"("}]},
          {"name": "late", "components": [{"type": "probe"}]}]})");
        t.scene().send(t.find("a"), "spawns");
        t.frames(6);
        auto steps = [&](const char* path) {
            std::vector<std::string> out;
            for (const auto& c : t.find(path).get_component<Probe>()->calls)
                if (c != "awake" && c != "start") out.push_back(c);
            return out;
        };
        EXPECT_EQ(steps("a"), (std::vector<std::string>{"spawns@1", "first@1", "second@2", "third@3", "joined@4"}))
            << buddy;
        EXPECT_EQ(steps(buddy), (std::vector<std::string>{"first@1", "second@2", "third@3"})) << buddy;
        EXPECT_EQ(t.find("a").get_component<Probe>()->task_count(), 0u);
    }
}

// Hiding an object does not stop its tasks (the game hides panels whose tasks go on); loading
// another scene destroys a waiting task where it waits, its locals with it, without resuming it.
TEST(TaskNesting, AWaitingTaskGoesOnHiddenAndDiesWithItsScene) {
    test::TestEngine t;
    test::register_probe(t.engine());
    t.load_text(R"({"objects": [{"name": "a", "components": [{"type": "probe", "number": 5}]}]})");
    Probe::frames_destroyed = Probe::frames_held = 0;
    t.scene().send(t.find("a"), "holds");  // 0.05 s: resumes at frame 3
    t.find("a").set_active(false);
    t.frames(4);
    EXPECT_EQ(Probe::frames_held, 1);
    EXPECT_EQ(Probe::frames_destroyed, 1);

    t.find("a").set_active(true);
    t.scene().send(t.find("a"), "holds");
    t.frames(1);
    t.load_text(R"({"objects": []})", "other");
    t.frames(5);
    EXPECT_EQ(Probe::frames_held, 1);  // never resumed
    EXPECT_EQ(Probe::frames_destroyed, 2);
}

}  // namespace
