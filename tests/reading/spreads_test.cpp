// The spreads and the reading sequence: the walk of the chosen pile, each card to the sheet, the
// next action, the gestures and their timing, the end of a reading.

#include "reading/table_fixture.h"
#include "runtime/builtin/text.h"

namespace {

using test::stacked;
using test::TableTest;

class Reading : public TableTest {
protected:
    void SetUp() override {
        start();
        until_home();
    }
    // Counts over the whole history since the start, not since the last call, so a caller
    // expecting zero relies on the clip not having been used earlier.
    long count_clip(const std::string& clip) { return std::count(clips().begin(), clips().end(), clip); }
    // The picture side of a card looks along its local +z axis. A result pointing up therefore
    // means the card lies face up.
    static glm::vec3 face_normal(glm::quat q) { return q * glm::vec3(0.0f, 0.0f, 1.0f); }
};

// The positions are named by a pointer to member because the table does not exist yet when the
// cases are listed. The test applies it to the running table.
struct WalkCase {
    const char* task;
    int spread, count, pile;
    std::vector<rt::Transform*> game::principal::*positions;
};

void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.task; }

class SpreadWalk : public Reading, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(SpreadWalk, LaysThePileIntoThePositionsAndReturnsTheRest) {
    const WalkCase& w = GetParam();
    game::principal& p = table();
    // These three values are what the walk reads: which pile, which spread and how many cards.
    // They are set directly so the walk can be tested without the shuffle and choosing that come
    // before it.
    p.escojido = w.pile;
    p.num_interpretacion = w.spread;
    p.max_cartas = w.count;
    t.scene().send(t.find("table"), w.task);

    // For the cross this gives 10 * 20 + 16 * 2 + 20 = 252 frames, and for a single card 20 + 25 *
    // 2 + 20 = 90. Stopping one frame earlier shows that the reading does not begin too soon.
    const int frames = w.count * 20 + (26 - w.count) * 2 + 20;  // 0.333 s, 0.0333 s, 0.333 s at 60 fps
    t.frames(frames - 1);
    EXPECT_EQ(count_clip("fade:pensando"), 0);
    const std::vector<rt::Transform*>& poses = p.*w.positions;
    int returned = 0;
    for (int k = 0; k < 26; ++k) {
        // The three piles are interleaved through the deck. Pile 2 holds slots 2, 5, 8 and so on
        // up to 2 + 3 * 25 = 77, so 26 cards each use up the 78.
        std::size_t slot = static_cast<std::size_t>(w.pile + 3 * k);
        game::carta& c = card_at(slot);
        if (k < w.count) {
            EXPECT_EQ(p.cartas_cruz[static_cast<std::size_t>(k)], p.cartas[slot]) << "position " << k;
            EXPECT_EQ(c.mipos, poses[static_cast<std::size_t>(k)]->position()) << "position " << k;
            EXPECT_GT(face_normal(c.mirot).y, 0.999f) << "laid face up, position " << k;
        } else {
            // The counter rises after its value is used, so the first returned card lies at layer
            // 0 and each later one a layer higher.
            EXPECT_EQ(c.mipos, p.mipos + glm::vec3(0.0f, stacked(returned++, 0.0156f), 0.0f)) << "slot " << slot;
        }
    }
    EXPECT_EQ(returned, 26 - w.count);

    t.frames(1);
    EXPECT_EQ(count_clip("fade:pensando"), 1) << "the first card is read after the walk";
    EXPECT_EQ(p.ncarta, 0);
    EXPECT_EQ(p.carta_actual, card_of(p.cartas_cruz[0]).num);
}

INSTANTIATE_TEST_SUITE_P(Spreads, SpreadWalk,
                         ::testing::Values(WalkCase{"cruz", 0, 10, 2, &game::principal::cruz_posicion},
                                           WalkCase{"amor", 1, 3, 1, &game::principal::amor_posicion},
                                           WalkCase{"sino", 2, 1, 0, &game::principal::sino_posicion},
                                           WalkCase{"dia", 3, 1, 1, &game::principal::dia_posicion}),
                         [](const auto& param_info) { return std::string(param_info.param.task); });

TEST_F(Reading, TheSheetSaysWhereAReadingOfSeveralCardsIs) {
    struct Case {
        int count, position;
        const char* shown;
    };
    // Positions count from zero and the label from one, so position 3 of 10 reads "4 / 10". A
    // reading of one card shows an empty label.
    const Case cases[] = {{10, 3, "4 / 10"}, {10, 9, "10 / 10"}, {3, 0, "1 / 3"}, {1, 0, ""}};
    game::principal& p = table();
    auto* counter = t.find("ui/sheet_panel/counter").get_component<rt::Text>();
    for (const Case& c : cases) {
        p.max_cartas = c.count;
        p.cartas_cruz[static_cast<std::size_t>(c.position)] = p.cartas[5];
        // The marker makes the single-card case meaningful: the empty label must be written, not
        // just left over.
        counter->text = "stale";
        t.scene().send(t.find("table"), "interpretacion", c.position);
        EXPECT_EQ(counter->text, c.shown) << c.count << " " << c.position;
    }
}

TEST_F(Reading, CardComesToTheSheetThenTheSheetShowsUntilTheNextAction) {
    game::principal& p = table();
    p.num_interpretacion = 0;
    p.max_cartas = 10;
    p.cartas_cruz[3] = p.cartas[5];
    p.ncarta = 3;
    game::carta& c = card_of(p.cartas_cruz[3]);
    t.scene().send(t.find("table"), "interpretacion", 3);

    EXPECT_EQ(clips().back(), "fade:pensando");
    EXPECT_EQ(p.carta_actual, c.num);
    const std::string& lines = p.info_txt[1].text;
    std::size_t line_start = 0;
    // Moves to the card's own line by stepping past num2 newlines; for num2 = 2 the line starts
    // after the second one. The deck is shuffled, so the line follows from the card and not from
    // slot 5.
    for (int n = 0; n < c.num2; ++n) line_start = lines.find('\n', line_start) + 1;
    EXPECT_EQ(text_of(p.texto_titcarta), lines.substr(line_start, lines.find('@', line_start) - line_start));
    EXPECT_EQ(text_of(p.texto_titulo), p.tit_text1[3]);
    EXPECT_EQ(c.mipos, p.carta_papiro->position());

    // Ninety frames are 1.5 s, when the card leaves its first stop for the second one. The sheet
    // stays hidden while it travels.
    t.frames(90);
    EXPECT_EQ(c.mipos, p.carta_papiro2->position());
    EXPECT_FALSE(active(p.papiro));
    // The sheet is due at 1.5 + 0.8888 = 2.3888 s, or 143.3 frames. After 143 frames it must still
    // be hidden, and the 144th brings it up.
    t.frames(53);
    EXPECT_FALSE(active(p.panel_cruz));
    t.frames(1);  // 1.5 s + 0.8888 s
    EXPECT_TRUE(active(p.panel_cruz));
    EXPECT_TRUE(active(p.papiro));
    // At the sheet the face turns toward the user's seat: square to the camera's view.
    glm::vec3 toward_camera = t.find("camera").transform().rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    // A dot product above 0.999 allows a tilt of less than three degrees from the camera's view
    // axis.
    EXPECT_GT(glm::dot(face_normal(c.mirot), toward_camera), 0.999f);
    glm::vec3 to_camera = t.find("camera").transform().position() - p.carta_papiro2->position();
    EXPECT_GT(glm::dot(face_normal(c.mirot), to_camera), 0.0f);

    // Five seconds pass with the sheet open, to show that no timer closes it.
    t.frames(300);
    EXPECT_TRUE(active(p.panel_cruz)) << "nothing advances the reading but the next action";
    const int clicks = p.sonido->play_count();
    p.sig_carta();
    EXPECT_FALSE(active(p.panel_cruz));
    EXPECT_FALSE(active(p.papiro));
    EXPECT_EQ(c.mipos, p.cruz_posicion2[3]->position());
    EXPECT_EQ(p.sonido->play_count(), clicks + 1);
}

// One way to close the last card of a reading, with the gestures and the wait it should give. The
// yes/no spread waits 144 frames even when the answer brings no gesture; in the cross, face 69
// takes the long wait and an ordinary card 54.
struct CloseCase {
    const char* name;
    int spread;
    int line;  // fixture line whose answer the yes/no sheet stored (-1: none)
    int face;  // carta_actual
    std::vector<std::string> gestures;
    int frames;  // from the next action to the next step, at 60 fps
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class ClosingACard : public Reading, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ClosingACard, GesturesThenGoesHomeAndAsksForTheInterstitialInOneStep) {
    const CloseCase& c = GetParam();
    // The texts must be in place before info_carta reads a line from them, since the stored answer
    // comes from that line.
    use_card_texts(test::fixture_card_texts());
    game::principal& p = table();
    p.num_interpretacion = c.spread;
    if (c.line >= 0) p.info_carta(c.line);
    // Set after the answer, so face and answer can be chosen apart. One case pairs the answer "1"
    // with face 69 and expects the death gesture instead of the yes.
    p.carta_actual = c.face;
    p.cartas_cruz[0] = p.cartas[0];
    p.ncarta = 0;
    // With one card in the reading, closing it brings ncarta to 1, which equals the maximum. That
    // ends the reading instead of fetching another card.
    p.max_cartas = 1;
    const std::size_t history = clips().size();
    const double begin = t.now();

    p.sig_carta();
    while (ads().count("ensena_publi") == 0 && t.now() - begin < 5.0) t.frames(1);
    ASSERT_EQ(ads().count("ensena_publi"), 1);
    const auto& publi = ads().received.back();
    // 144 frames are 2.4 s and 54 frames are 0.9 s, taken from the call to the moment the request
    // was received.
    EXPECT_NEAR(publi.time - begin, c.frames / 60.0, 1e-6);
    EXPECT_TRUE(publi.trapo) << "go_home started in the same step";
    // The closing gestures must be followed by the fan's own clip and nothing else. Comparing the
    // slice from the old history length also catches extra or reordered gestures.
    std::vector<std::string> expected = c.gestures;
    expected.push_back("fade:2manos");
    EXPECT_EQ(std::vector<std::string>(clips().begin() + static_cast<std::ptrdiff_t>(history), clips().end()),
              expected);
    EXPECT_EQ(p.ncarta, 1);
}

// Fixture answers: line 0 "1", 1 "0", 2 "-1", 3 "", 13 "1\r".
INSTANTIATE_TEST_SUITE_P(Cases, ClosingACard,
                         ::testing::Values(CloseCase{"Yes", 2, 0, 0, {"play:YES_parado"}, 144},
                                           CloseCase{"No", 2, 1, 1, {"play:NO_parado"}, 144},
                                           CloseCase{"Undecided", 2, 2, 2, {"play:nose"}, 144},
                                           CloseCase{"EmptyAnswer", 2, 3, 3, {}, 144},
                                           CloseCase{"CarriageReturnAnswer", 2, 13, 13, {}, 144},
                                           CloseCase{"DeathInYesNo", 2, 0, 69, {"play:muerte"}, 144},
                                           CloseCase{"DeathInCross", 0, -1, 69, {"play:muerte"}, 144},
                                           CloseCase{"OtherCard", 0, -1, 12, {}, 54}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(Reading, ClosingACardWithMoreToReadBringsTheNextOne) {
    game::principal& p = table();
    p.num_interpretacion = 1;
    p.max_cartas = 3;
    for (std::size_t k = 0; k < 3; ++k) p.cartas_cruz[k] = p.cartas[k];
    p.ncarta = 0;
    // An ordinary face, so the short wait of 54 frames applies and no gesture comes between the
    // two cards.
    p.carta_actual = 12;
    p.sig_carta();
    // The card is sent to its place in the second set of positions during the call itself; the
    // wait delays just the next card.
    EXPECT_EQ(card_of(p.cartas_cruz[0]).mipos, p.amor_posicion2[0]->position());
    t.frames(54);
    EXPECT_EQ(p.ncarta, 1);
    EXPECT_EQ(clips().back(), "fade:pensando");
    EXPECT_EQ(p.carta_actual, card_of(p.cartas_cruz[1]).num);
    // The interstitial belongs to the end of a reading, so moving from the first to the second of
    // three cards must not ask for it.
    EXPECT_EQ(ads().count("ensena_publi"), 0);
}

}  // namespace
