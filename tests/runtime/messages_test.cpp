/*
 * Checks how a message sent by name reaches the components of one object: which of them answer, in
 * what order, and what the sender gets back. Each test has its own engine and small scene, sends
 * through the scene or a queued button press, and then reads what the probes recorded in `calls`.
 * Tasks and queued presses need frames to run before their effect can be checked.
 */
#include <gtest/gtest.h>

#include "runtime/probe.h"
#include "support/test_engine.h"

namespace {

using test::Probe;

struct Messages : testing::Test {
    test::TestEngine t;
    Messages() {
        test::register_probe(t.engine());
        t.load_text(R"({"objects": [
          {"name": "pair", "components": [{"type": "probe"}, {"type": "text"}, {"type": "probe", "number": 2}]},
          {"name": "mute", "components": [{"type": "text"}]}]})");
    }
    // Leaves out the text between the two probes, so index 0 is the probe with the default number
    // 0 and index 1 the one with number 2.
    std::vector<Probe*> probes() {
        std::vector<Probe*> out;
        for (const auto& c : t.find("pair").components())
            if (auto* p = dynamic_cast<Probe*>(c.get())) out.push_back(p);
        return out;
    }
};

TEST_F(Messages, ReachEveryAnsweringComponentInOrder) {
    // `poked` is static and outlives each test's engine, so entries of earlier tests must go
    // before the order is compared.
    Probe::poked.clear();
    // The result counts the components that answered: both probes, not the text.
    EXPECT_EQ(t.scene().send(t.find("pair"), "poke", 4), 2);
    for (Probe* p : probes()) EXPECT_EQ(p->calls.back(), "poke 4");
    EXPECT_EQ(Probe::poked, (std::vector<int>{0, 2}));  // in the object's component order
    EXPECT_EQ(t.scene().send(t.find("pair"), "ping"), 2);
    EXPECT_EQ(probes()[1]->calls.back(), "ping");
}

TEST_F(Messages, AHandlerThatIsATaskStartsIt) {
    t.scene().send(t.find("pair"), "waits");
    for (Probe* p : probes()) EXPECT_EQ(p->task_count(), 1u);
    t.frames(3);
    EXPECT_EQ(probes()[0]->calls.back(), "third@2");  // number 0: the next frame, then one more
    EXPECT_EQ(probes()[1]->calls.back(), "third@3");  // 0.02 s: the second frame, then one more
}

TEST_F(Messages, NobodyAnsweringIsAnErrorLine) {
    EXPECT_EQ(t.scene().send(t.find("mute"), "ping"), 0);
    EXPECT_TRUE(t.log().contains("error: [message] test: no component on \"mute\" answers \"ping\""));
}

TEST_F(Messages, ButtonBindingSendsItsMessageOnlyWhileShown) {
    t.load_text(R"({"objects": [
      {"name": "target", "components": [{"type": "probe"}]},
      {"name": "panel", "children": [
        {"name": "go", "components": [{"type": "button", "on_press": {"target": "target", "message": "poke", "arg": 5}}]}]}]})");
    rt::SceneObject& go = t.find("panel/go");
    t.engine().input().queue_press(t.scene().serial(), &go);
    t.frames(1);
    EXPECT_EQ(t.find("target").get_component<Probe>()->calls.back(), "poke 5");
    t.find("panel").set_active(false);
    t.engine().input().queue_press(t.scene().serial(), &go);
    t.frames(1);
    // The press made while the panel was inactive must add no fourth entry.
    EXPECT_EQ(t.find("target").get_component<Probe>()->calls.size(), 3u);  // awake, start, poke 5
}

}  // namespace
