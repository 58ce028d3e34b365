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

}  // namespace
