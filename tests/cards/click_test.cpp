// click: a tap becomes one scene message, only while the table accepts pile taps.

#include <vector>

#include <gtest/gtest.h>

#include "cards/click.h"
#include "cards/room.h"
#include "cards/table_flags.h"
#include "platform/room_context.h"
#include "support/test_engine.h"

namespace {

// Stands in for the table: records every `escoje` it receives.
class Receiver : public rt::Component {
public:
    // The scene text names its message as a string, and this binds the name "escoje" to the
    // method.
    static void describe(rt::ComponentSchema<Receiver>& s) { s.message("escoje", &Receiver::escoje); }
    void escoje(int pile) { received.push_back(pile); }
    std::vector<int> received;
};

class ClickTest : public ::testing::Test {
protected:
    ClickTest() {
        platform::RoomContext context{t.engine(), platform::Settings{}, true, {}, {}};
        game::cards::install(context);
        // The type has to be registered before the scene below is loaded, because the scene names
        // "receiver".
        t.engine().registry().add<Receiver>("receiver");
        t.load_text(R"({"objects": [
            {"name": "table", "components": [{"type": "receiver"}]},
            {"name": "pile", "components": [{"type": "box_collider"},
                                             {"type": "click", "object": "table", "num": 2, "funcion": "escoje"}]}]})");
    }
    // The flag is static and outlives the engine, so it is put back to refuse taps; otherwise the
    // next test would inherit it.
    ~ClickTest() override { game::table_flags::clicable = false; }

    void tap_pile() {
        // A tap is only queued here, under the serial of the current scene. The frame that follows
        // delivers it, so without that frame nothing would be received.
        t.engine().input().queue_tap(t.scene().serial(), &t.find("pile"));
        t.frames(1);
    }
    const std::vector<int>& received() { return t.find("table").get_component<Receiver>()->received; }

    test::TestEngine t;
};

TEST_F(ClickTest, TapIsDroppedWhileTheTableRefusesTaps) {
    game::table_flags::clicable = false;
    tap_pile();
    EXPECT_TRUE(received().empty());
}

TEST_F(ClickTest, TapSendsExactlyOneMessageWithItsNumber) {
    game::table_flags::clicable = true;
    tap_pile();
    // Comparing the whole list checks both the number sent and that it came once.
    EXPECT_EQ(received(), std::vector<int>{2});
    // The flag is read at each tap: clearing it stops the next one.
    game::table_flags::clicable = false;
    tap_pile();
    EXPECT_EQ(received(), std::vector<int>{2});
}

TEST_F(ClickTest, RelayWithoutReceiverIsRefusedAtLoad) {
    // The relay has no "object", and that must fail when the scene loads, not at the first tap.
    rt::LoadIssues issues = t.engine().load_text_now(
        R"({"objects": [{"name": "pile", "components": [{"type": "click", "num": 1, "funcion": "escoje"}]}]})", "bad");
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].code, rt::LoadError::dangling_reference);
    EXPECT_EQ(issues[0].where, "pile: click.object");
}

}  // namespace
