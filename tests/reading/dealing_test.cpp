// Dealing: gathering onto the deck stack, three piles, and the pile the user taps.

#include "reading/table_fixture.h"

namespace {

using test::stacked;
using test::TableTest;

class Dealing : public TableTest {
protected:
    void SetUp() override {
        start();
        until_home();
    }

    // Only queues the tap; it takes effect in a later frame, so a test must run t.frames() before
    // it checks the result.
    void tap(const std::string& pile) { t.engine().input().queue_tap(t.scene().serial(), &t.find(pile)); }

    /// Starts a cross reading from the home screen and runs until the piles are open to taps.
    void deal() {
        table().boton(0);
        // Enough for the gathering, the shuffle, the deal and the prompt, which the first test
        // below finds finished by frame 327.
        t.frames(330);
        ASSERT_TRUE(game::principal::clicable);
    }

    // Compares the place and rotation a card is heading for, not where it is drawn at the moment,
    // so a card still on its way passes too. The position must match exactly; the rotation may
    // differ by a small angle.
    void expect_target(game::carta& c, glm::vec3 position, const std::string& what) {
        EXPECT_EQ(c.mipos.x, position.x) << what;
        EXPECT_EQ(c.mipos.y, position.y) << what;
        EXPECT_EQ(c.mipos.z, position.z) << what;
        EXPECT_LT(test::angle_between(c.mirot, rt::euler_to_quat(table().mirot)), 0.01f) << what;
    }
};

TEST_F(Dealing, GathersThenDealsDeckIndexKOntoPileKModThree) {
    game::principal& p = table();
    // A copy, because the shuffle reorders p.cartas and the gathering has to be checked against
    // the old order.
    const std::vector<rt::SceneObject*> before = p.cartas;
    const auto draws = t.engine().random().draw_count();
    p.boton(0);
    EXPECT_EQ(clips().back(), "fade:2manos");

    t.frames(155);  // every card sent to the stack, the new shuffle not yet made
    for (std::size_t i = 0; i < 78; ++i)
        expect_target(card_of(before[i]), p.mipos + glm::vec3(0.0f, stacked(static_cast<int>(i)), 0.0f),
                      "gathered slot " + std::to_string(i));
    EXPECT_EQ(p.cartas, before);

    t.frames(3);
    EXPECT_EQ(t.engine().random().draw_count(), draws + 2000) << "each reading shuffles once more";
    EXPECT_NE(p.cartas, before);
    EXPECT_EQ(clips().back(), "fade:rezando");

    t.frames(150);  // dealing: the 78th card has not gone yet
    EXPECT_FALSE(game::principal::clicable);
    t.frames(6);
    EXPECT_TRUE(game::principal::clicable) << "taps open once the 78th card is dealt";
    EXPECT_FALSE(active(p.panel_pregunta)) << "the prompt follows 0.2 s later";
    for (std::size_t k = 0; k < 78; ++k) {
        // Card k goes to pile k % 3 at height k / 3: index 4 lands on pile 1 in slot 1, and index
        // 77 on pile 2 in slot 25, the top of its 26 cards.
        glm::vec3 marker = p.montos[k % 3]->position();
        expect_target(card_at(k), marker + glm::vec3(0.0f, stacked(static_cast<int>(k / 3)), 0.0f),
                      "dealt index " + std::to_string(k));
    }
    t.frames(13);
    EXPECT_TRUE(active(p.panel_pregunta));
    EXPECT_EQ(text_of(p.pregunta), menu()[4] + "\n" + menu()[8]);
}

TEST_F(Dealing, ChosenPileStaysAndTheOtherTwoGoBackToTheStack) {
    deal();
    game::principal& p = table();
    std::vector<glm::vec3> pile_targets;
    // Records where the 26 cards of pile 1 (indices 1, 4, up to 76) lie, to show later that they
    // were not moved.
    for (std::size_t k = 1; k < 78; k += 3) pile_targets.push_back(card_at(k).mipos);
    const int clicks = p.sonido->play_count();

    tap("piles/pile_1");
    t.frames(1);
    EXPECT_EQ(p.escojido, 1);
    EXPECT_FALSE(game::principal::clicable);
    EXPECT_FALSE(active(p.panel_pregunta));
    EXPECT_EQ(p.sonido->play_count(), clicks + 1);
    EXPECT_EQ(clips().back(), "fade:2manos");

    t.frames(109);  // all 52 sent, the spread not yet begun
    // Counts the slots of the new stack over the two piles not chosen: indices 0, 2, 3 and 5 take
    // slots 0, 1, 2 and 3, and index 77 takes slot 51.
    int n = 0;
    for (std::size_t k = 0; k < 78; ++k) {
        if (k % 3 == 1) {
            EXPECT_EQ(card_at(k).mipos, pile_targets[k / 3]) << "pile card " << k << " is untouched";
            continue;
        }
        expect_target(card_at(k), p.mipos + glm::vec3(0.0f, stacked(n++), 0.0f),
                      "restacked index " + std::to_string(k));
    }
    EXPECT_EQ(n, 52);
    // A plain number as a check on stacked(): 51 slots make 0.0153, or 0.0003 a slot.
    EXPECT_NEAR(card_at(77).mipos.y - p.mipos.y, 0.0153f, 1e-6f);

    t.frames(8);
    EXPECT_EQ(clips().back(), "fade:idle_mesa");
    EXPECT_EQ(p.cartas_cruz[0], p.cartas[1]) << "the cross has taken the pile's first card";
}

TEST_F(Dealing, OnlyTheFirstOfTwoQuickTapsCounts) {
    deal();
    game::principal& p = table();
    const int clicks = p.sonido->play_count();
    // Both taps are queued before a frame runs. Handling the first closes clicable, so the second
    // finds the piles shut and neither changes the choice nor plays a click.
    tap("piles/pile_1");
    tap("piles/pile_2");
    t.frames(1);
    EXPECT_EQ(p.escojido, 1);
    EXPECT_EQ(p.sonido->play_count(), clicks + 1);
    tap("piles/pile_0");  // while the restack runs
    t.frames(20);
    EXPECT_EQ(p.escojido, 1);
    EXPECT_EQ(p.sonido->play_count(), clicks + 1);
}

TEST_F(Dealing, TapBeforeTheDealEndsIsDropped) {
    game::principal& p = table();
    // A value no pile has, so that a tap on pile 0 wrongly let through would show.
    p.escojido = -1;
    p.boton(0);
    t.frames(250);  // dealing in progress
    tap("piles/pile_0");
    t.frames(1);
    EXPECT_EQ(p.escojido, -1);
    t.frames(80);
    EXPECT_TRUE(game::principal::clicable) << "the deal went on undisturbed";
    EXPECT_TRUE(active(p.panel_pregunta));
}

TEST_F(Dealing, PileTappedBeforeThePromptOpensKeepsThePromptClosed) {
    game::principal& p = table();
    p.boton(0);
    // Falls in the short gap after taps open and before the prompt appears; fewer frames would
    // find the piles shut, more would find the prompt already open.
    t.frames(316);  // the 78th card is dealt and taps count; the prompt is 0.2 s away
    ASSERT_TRUE(game::principal::clicable);
    ASSERT_FALSE(active(p.panel_pregunta));
    tap("piles/pile_2");
    t.frames(1);
    EXPECT_EQ(p.escojido, 2);
    // Runs well past the moment the prompt was due, so a delayed opening that the tap failed to
    // stop would be seen.
    t.frames(60);
    EXPECT_FALSE(active(p.panel_pregunta)) << "the prompt would stay over the whole reading";
    EXPECT_EQ(clips().back(), "fade:2manos") << "the restack goes on";
}

}  // namespace
