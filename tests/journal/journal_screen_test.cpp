// The journal screen on the real main scene with an in-memory journal: what a finished reading
// records, the list over more entries than rows, and texts that follow the table's language.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "journal/deck_screen.h"
#include "journal/journal_screen.h"
#include "platform/journal/journal_store.h"
#include "reading/card_texts.h"
#include "reading/table_fixture.h"
#include "runtime/builtin/button.h"
#include "runtime/core/log.h"

namespace {

// A journal whose writes can be made to fail, as a full disk or a vanished file would.
class SwitchableStore : public platform::MemoryJournalStore {
public:
    // Looked at on every write, so a test can fill the store first and switch the failure on
    // afterwards. Reading the entries is not affected.
    bool failing = false;
    // On failure the base class is not called, so the entries stay as they were and the caller
    // gets an empty optional in place of the new id.
    std::optional<std::int64_t> add(const platform::JournalEntry& e) override {
        return failing ? std::nullopt : MemoryJournalStore::add(e);
    }
    // The && stops before the base call while failing is set, so a refused write reports false and
    // changes nothing. remove and clear work the same way.
    bool set_note(std::int64_t id, const std::string& note) override {
        return !failing && MemoryJournalStore::set_note(id, note);
    }
    bool remove(std::int64_t id) override { return !failing && MemoryJournalStore::remove(id); }
    bool clear() override { return !failing && MemoryJournalStore::clear(); }
};

// Gives the expected text straight from the shipped strings file. A missing file or key throws,
// because a null JSON value does not convert to a string, so a wrong key cannot pass as an empty
// text.
std::string interface_word(const char* language, const char* key) {
    std::ifstream in(std::filesystem::path(test::assets_dir()) / "texts" /
                     ("strings_" + std::string(language) + ".json"));
    return nlohmann::json::parse(in)["interface"][key].get<std::string>();
}

class JournalScreenTest : public test::TableTest {
protected:
    // The store is registered while the fixture is built, before a test calls start(), so the
    // journal screen finds it there. The service gets the address of the member and not a copy,
    // which lets tests change the store behind the screen.
    JournalScreenTest() { t.engine().services().provide<platform::JournalStore>(&store); }

    game::JournalScreen& screen() { return *t.find("ui/journal").get_component<game::JournalScreen>(); }
    // Lets the screen write its state into a fresh object. Tests read view, selection and row
    // numbers from it instead of working them out from the scene.
    nlohmann::json screen_state() {
        nlohmann::json j;
        screen().dump_state(j);
        return j;
    }
    // Returns the raw text field of the object at that path. Where markup could get in the way, a
    // test uses plain_text() instead.
    std::string text_at(const std::string& path) { return t.find(path).get_component<rt::Text>()->text; }
    // The key is only queued at first. The one frame that follows handles it, so the screen's
    // state can be checked as soon as this returns.
    void key(const char* name) {
        t.engine().input().queue_key(name);
        t.frames(1);
    }
    platform::JournalEntry day_reading(int face) {
        platform::JournalEntry e;
        // The remainder keeps the day between 10 and 27, so it has two digits and exists in
        // December: face 11 gives day 21, face 17 day 27 and face 18 day 10 again. For faces 0 to
        // 17 a higher face is also a later day.
        e.local_time = "2026-12-" + std::to_string(10 + face % 18) + "T09:00:00";
        e.spread = 3;
        e.pile = face % 3;
        e.cards = {{0, face, ""}};
        return e;
    }

    SwitchableStore store;
};

struct Finished {
    const char* name;
    int spread;
    std::size_t recorded_cards;  // 0: nothing is recorded
};

// The last case is a spread that must leave the journal empty, so its count of 0 selects the early
// return in the test.
const Finished kFinished[] = {
    {"Cross", 0, 10}, {"Love", 1, 3}, {"YesNo", 2, 1}, {"Day", 3, 1}, {"AfterTheSpell", 5, 0}};

// The fixture is already a GoogleTest test class, so the parameter comes in through
// WithParamInterface. Using TestWithParam would add a second Test base.
class RecordsFinished : public JournalScreenTest, public ::testing::WithParamInterface<Finished> {};

TEST_P(RecordsFinished, TheSpreadThePileAndEachCardInPositionOrder) {
    start();
    until_home();
    game::principal& p = table();
    p.num_interpretacion = GetParam().spread;
    p.escojido = 2;
    // Takes cards 2, 5, 8 and so on up to 29, ten different ones. Their place in the deck differs
    // from their position in the spread, so a mix-up of the two shows.
    for (std::size_t k = 0; k < 10; ++k) p.cartas_cruz[k] = p.cartas[3 * k + 2];
    // The sheet of the last card sets the answer the gesture reads (a yes/no reading only).
    p.ncarta = 0;
    p.carta_actual = card_of(p.cartas_cruz[0]).num;
    p.info_carta(card_of(p.cartas_cruz[0]).num2);
    // The entries are read right after this without a frame in between, so the recording has to be
    // finished when send returns.
    t.scene().send(t.find("ui/journal"), "record_reading");

    std::vector<platform::JournalEntry> entries = store.entries();
    if (GetParam().recorded_cards == 0) {
        EXPECT_TRUE(entries.empty());
        return;
    }
    // A fatal check, because the lines below index the first entry. It also catches a reading that
    // was recorded twice.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].spread, GetParam().spread);
    EXPECT_EQ(entries[0].pile, 2);
    ASSERT_EQ(entries[0].cards.size(), GetParam().recorded_cards);
    // The table laid out ten cards for every spread, so the size check above proves that the
    // record stops at the spread's own number, such as 3 of 10 for Love.
    for (std::size_t k = 0; k < entries[0].cards.size(); ++k) {
        EXPECT_EQ(entries[0].cards[k].position, static_cast<int>(k));
        EXPECT_EQ(entries[0].cards[k].face, card_of(p.cartas_cruz[k]).num);
        // Only the yes/no spread, number 2, stores an answer with its card. In the other spreads
        // the field must stay empty.
        EXPECT_EQ(entries[0].cards[k].answer, GetParam().spread == 2 ? p.yes_no_answer() : "");
    }
}

INSTANTIATE_TEST_SUITE_P(Spreads, RecordsFinished, ::testing::ValuesIn(kFinished),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// On a touch screen the list's rows are a finger tall, the controls of the screen (the close
// control, the shown rows, the controls under the list) have touch areas that do not meet, and
// the rows that fit are fewer: an upright phone's canvas, with the touch size it has there.
TEST_F(JournalScreenTest, OnATouchScreenNoTwoControlsTouchAreasMeet) {
    for (int n = 0; n < 12; ++n) store.add(day_reading(n));
    start();
    until_home();
    const glm::vec2 size{1000.0f, 2164.1f};
    const float reach = 112.8f;
    // The second number is the smallest type size and the third the smallest touch size, both in
    // canvas units.
    t.engine().set_canvas_size(size, 35.9f, reach);
    t.scene().send(t.find("ui/journal"), "open");
    t.frames(1);
    std::vector<std::pair<std::string, glm::vec4>> hits;
    // A std::function and not auto, because the lambda calls itself for the children. An inactive
    // object ends the walk for its whole branch, so hidden views add no areas.
    std::function<void(const rt::SceneObject&)> gather = [&](const rt::SceneObject& o) {
        if (!o.active_in_hierarchy()) return;
        if (const auto* b = o.get_component<rt::Button>(); b && b->can_press()) {
            // The touch area is the drawn rectangle (x, y, width, height) widened about its centre
            // to at least reach on both axes. With a reach of 112.8, a 200 by 40 button gets an
            // area of 200 by 112.8.
            const glm::vec2 grown = glm::max(glm::vec2(b->rect.z, b->rect.w), glm::vec2(reach));
            const glm::vec2 centre = glm::vec2(b->rect) + glm::vec2(b->rect.z, b->rect.w) * 0.5f;
            hits.emplace_back(o.path(), glm::vec4(centre - grown * 0.5f, grown));
        }
        for (const auto& child : o.children()) gather(*child);
    };
    gather(t.find("ui/journal"));
    // Without this the pair check below would pass on an empty list of controls.
    ASSERT_GE(hits.size(), 6u);  // the close control, rows, clear, statistics, export, import
    for (std::size_t i = 0; i < hits.size(); ++i)
        for (std::size_t j = i + 1; j < hits.size(); ++j) {
            const glm::vec4 a = hits[i].second, b = hits[j].second;
            // Two areas meet if they overlap on both axes by more than half a unit, which leaves
            // room for rounding. One that ends at 300.4 beside one that starts at 300 does not
            // count.
            EXPECT_FALSE(a.x + a.z > b.x + 0.5f && b.x + b.z > a.x + 0.5f && a.y + a.w > b.y + 0.5f &&
                         b.y + b.w > a.y + 0.5f)
                << hits[i].first << " and " << hits[j].first;
        }
    // The drawn row itself must be a finger tall. Growing a thin row's touch area would not be
    // enough, as it would reach into its neighbours.
    EXPECT_GE(t.find("ui/journal/panel/list/row_0").get_component<rt::Button>()->rect.w, reach);
}

TEST_F(JournalScreenTest, TheListScrollsOverMoreEntriesThanRows) {
    for (int n = 0; n < 12; ++n) store.add(day_reading(n));
    start();
    until_home();
    t.scene().send(t.find("ui/journal"), "open");
    t.frames(1);
    const std::string rows = "ui/journal/panel/list/row_";
    // Looks for the card's name, field 0 of its text, inside the row's label, since the row may
    // say more than the name. The names come from text table 1, so the test relies on the table
    // being in that language.
    auto shows_face = [&](int row, int face) {
        return text_at(rows + std::to_string(row) + "/what")
                   .find(game::card_fields(table().info_txt[1].text, face)[0]) != std::string::npos;
    };
    EXPECT_TRUE(shows_face(0, 11));  // newest first
    EXPECT_TRUE(shows_face(7, 4));
    // Nine steps from entry 0 select entry 9. Eight rows are shown, so the list has to start at
    // entry 2 to keep it in view, and row 0 then holds face 11 - 2 = 9.
    for (int i = 0; i < 9; ++i) key("down");
    EXPECT_EQ(screen_state()["selected"], 9);
    EXPECT_EQ(screen_state()["first_row"], 2);  // the selection stays in view
    EXPECT_TRUE(shows_face(0, 9));
    // Far more than the list can move: the position must stop at the first entry and not go
    // negative.
    t.engine().input().queue_scroll(-10000.0f);
    t.frames(1);
    EXPECT_EQ(screen_state()["first_row"], 0);
    // A row step is 62 units, so 217 units make three rows, 186 units, and leave 31 waiting.
    t.engine().input().queue_scroll(62.0f * 3.5f);  // whole rows only; the rest waits
    t.frames(1);
    EXPECT_EQ(screen_state()["first_row"], 3);
    // These 31 units complete the 31 left from before to one row of 62. If the rest were dropped,
    // the list would stay at 3.
    t.engine().input().queue_scroll(62.0f * 0.5f);
    t.frames(1);
    EXPECT_EQ(screen_state()["first_row"], 4);
    // The last start is 12 - 8 = 4, so that the final screenful stays full.
    t.engine().input().queue_scroll(10000.0f);
    t.frames(1);
    EXPECT_EQ(screen_state()["first_row"], 4);  // 12 entries, 8 rows
    key("return");
    EXPECT_EQ(screen_state()["view"], "entry");
    // Escape goes back one level at a time, from the entry to the list and from the list to the
    // home panel. The quits check makes sure that the second one does not also leave the
    // application.
    key("escape");
    EXPECT_EQ(screen_state()["view"], "list");
    key("escape");
    EXPECT_FALSE(screen_state()["open"]);
    EXPECT_TRUE(table().panel_home->object().active_self());
    EXPECT_EQ(device.quits, 0);
}

struct CopiedEntry {
    const char* name;
    // Index into the table's texts: 0 is Spanish, 1 English and 2 French.
    int language;
    int spread;
    int face;
    // The stored form of the answer, not a word: "1" is yes, "0" no and "-1" undecided. It is
    // empty for spreads without an answer.
    std::string answer;
    std::vector<std::string> lines;  // in the copied text, in this order, after its heading
};

// What a copied entry says: every label is the interface's, with the language's colon, and a
// yes/no answer appears once: on a line of its own only when the card's text does not open with it. "{name}" and
// "{field N}" stand for the card's own texts.
const CopiedEntry kCopied[] = {
    {"SpanishNo", 0, 2, 69, "0", {"1. S\u00ED o no: {name}", "{field 6}"}},
    {"EnglishUndecided", 1, 2, 6, "-1", {"1. Yes or no: {name}", "Maybe", "{field 6}"}},
    {"FrenchYes", 2, 2, 76, "1", {"1. Oui ou non\u202F: {name}", "{field 6}"}},
    {"FrenchLove",
     2,
     1,
     21,
     "",
     {"1. Pass\u00E9\u202F: {name}", "{field 3}", "", "Interpr\u00E9tations cl\u00E9s\u202F:"}},
    {"SpanishLove", 0, 1, 21, "", {"1. Pasado: {name}", "{field 3}", "", "Interpretaciones clave:"}},
};

// GoogleTest finds this by argument type and prints the case's name in messages instead of the raw
// contents of the struct.
void PrintTo(const CopiedEntry& c, std::ostream* os) { *os << c.name; }

class CopiesEntry : public JournalScreenTest, public ::testing::WithParamInterface<CopiedEntry> {};

TEST_P(CopiesEntry, WithTheInterfaceLabelsAndOneAnswer) {
    const CopiedEntry& c = GetParam();
    platform::JournalEntry e;
    e.local_time = "2026-12-23T10:00:00";
    e.spread = c.spread;
    e.pile = 0;
    e.cards = {{0, c.face, c.answer}};
    // The love spread has three cards, so the two faces after the given one are added: face 21
    // becomes 21, 22 and 23 at positions 0, 1 and 2. The expected lines begin with the first of
    // them.
    if (c.spread == 1) e.cards.insert(e.cards.end(), {{1, c.face + 1, ""}, {2, c.face + 2, ""}});
    store.add(e);
    start();
    until_home();
    // The language is set before the journal opens, so both the labels and the card texts in the
    // copy must come from it.
    table().idioma = c.language;
    t.scene().send(t.find("ui/journal"), "open");
    t.frames(1);
    t.scene().send(t.find("ui/journal"), "open_entry", 0);
    t.scene().send(t.find("ui/journal"), "copy_entry");
    ASSERT_EQ(device.copied.size(), 1u);
    const std::vector<std::string> f =
        game::card_fields(table().info_txt[static_cast<std::size_t>(c.language)].text, c.face);
    std::vector<std::string> lines;
    std::stringstream in(device.copied[0]);
    // getline keeps empty lines as empty strings, and the expected lines count on that for the
    // gaps between paragraphs.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // The loop below reads up to index c.lines.size() + 1, so the copy needs more lines than that:
    // two expected lines mean at least four in all.
    ASSERT_GT(lines.size(), c.lines.size() + 1) << device.copied[0];
    // The heading: the reading's name, then the date and the time joined as the language joins them.
    EXPECT_TRUE(lines[0].ends_with(c.language == 2 ? " \u00E0 10:00" : ", 10:00")) << lines[0];
    EXPECT_NE(lines[0].find(" \u2013 "), std::string::npos) << lines[0];
    for (std::size_t k = 0; k < c.lines.size(); ++k) {
        std::string want = c.lines[k];
        // Replaces the six characters of the placeholder with the card's name and leaves the label
        // in front of it alone.
        if (auto at = want.find("{name}"); at != std::string::npos) want.replace(at, 6, f[0]);
        // Character 7 of "{field 6}" is the digit, and the whole line becomes that field. This
        // works for one digit, so a field number above 9 would need another way of reading it.
        if (want.starts_with("{field ")) want = f[static_cast<std::size_t>(want[7] - '0')];
        EXPECT_EQ(lines[k + 2], want) << device.copied[0];  // after the heading and an empty line
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, CopiesEntry, ::testing::ValuesIn(kCopied),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(JournalScreenTest, TheEnterThatPressesAFocusedControlActsOnlyOnce) {
    for (int n = 0; n < 3; ++n) store.add(day_reading(n));
    start();
    until_home();
    // As the window does for Enter on a focused control: the press and the key in one frame.
    auto enter_on = [&](const std::string& control) {
        rt::SceneObject& o = t.find(control);
        t.engine().input().queue_press(t.scene().serial(), &o);
        t.engine().input().queue_key("return");
        t.frames(1);
    };
    enter_on("ui/home/journal");
    EXPECT_EQ(screen_state()["view"], "list");  // not also into the first entry
    enter_on("ui/journal/panel/list/row_1");
    EXPECT_EQ(screen_state()["view"], "entry");
    t.scene().send(t.find("ui/journal"), "ask_delete");
    // Here the press confirms and returns to the list. If the key still counted, it would open the
    // entry now selected and the view would be "entry" again.
    enter_on("ui/journal/panel/confirm/yes");
    EXPECT_EQ(screen_state()["view"], "list");  // deleted, and back on the list only
    EXPECT_EQ(store.entries().size(), 2u);
    key("return");  // a later Enter opens the selected entry
    EXPECT_EQ(screen_state()["view"], "entry");
}

TEST_F(JournalScreenTest, AnOpenEntryFollowsTheTablesLanguage) {
    platform::JournalEntry cross;
    cross.local_time = "2026-12-23T10:00:00";
    cross.spread = 0;
    cross.pile = 1;
    // Position k gets face 7 * k, from 0 to 63, so position 3 holds face 21, the card looked up
    // for comparison below.
    for (int k = 0; k < 10; ++k) cross.cards.push_back({k, 7 * k, ""});
    store.add(cross);
    start();
    until_home();
    t.scene().send(t.find("ui/journal"), "open");
    t.frames(1);
    t.scene().send(t.find("ui/journal"), "open_entry", 0);
    t.scene().send(t.find("ui/journal"), "show_position", 3);
    const std::string entry = "ui/journal/panel/entry/";
    // The entry stays open while the language changes, so one frame must be enough to renew its
    // texts. The round ends on 0, which leaves the table in Spanish for the label check after the
    // loop.
    for (int language : {1, 2, 0}) {
        table().idioma = language;
        t.frames(1);
        const game::principal& p = table();
        // The position titles sit in three separate members, while the card texts are one array
        // indexed by language, so the titles need this choice.
        const std::vector<std::string>& titles = language == 0   ? p.tit_text0
                                                 : language == 1 ? p.tit_text1
                                                                 : p.tit_text2;
        std::vector<std::string> f = game::card_fields(p.info_txt[static_cast<std::size_t>(language)].text, 21);
        EXPECT_EQ(text_at(entry + "position_title"), titles[3]) << language;
        EXPECT_EQ(text_at(entry + "card_name"), f[0]) << language;
        EXPECT_EQ(text_at(entry + "meaning"), f[2]) << language;
    }
    // The home controls' labels follow as well.
    EXPECT_EQ(text_at("ui/home/deck/label"), "La baraja");
    table().idioma = 2;
    t.frames(1);
    EXPECT_EQ(text_at("ui/home/deck/label"), "Les cartes");
}

}  // namespace

namespace {

// The screens lay out for the canvas the window has: whatever shape, every control and every
// thumbnail that shows lies inside it, and the gallery's columns follow its width.
struct CanvasShape {
    glm::vec2 size;
    // Differs between the wide shapes and is the same for the two that are 1000 wide, whatever
    // their height.
    int columns;  // thumbnails in the gallery's first row
};
class ScreensReflow : public JournalScreenTest, public ::testing::WithParamInterface<CanvasShape> {};

TEST_P(ScreensReflow, EveryControlLiesInsideTheCanvasAndTheColumnsFollowItsWidth) {
    start();
    until_home();
    t.engine().set_canvas_size(GetParam().size);
    t.scene().send(t.find("ui/deck"), "open");
    t.frames(1);
    const glm::vec2 size = GetParam().size;
    // The bounds test reads the rectangle as canvas coordinates, so it also requires a zero
    // anchor. With another anchor the same numbers would mean another place.
    auto inside = [&](const rt::SceneObject& o) {
        const rt::Button* b = o.get_component<rt::Button>();
        glm::vec4 r = b->rect;
        EXPECT_EQ(b->anchor, glm::vec2(0.0f)) << o.path();
        return r.x >= 0 && r.y >= 0 && r.x + r.z <= size.x && r.y + r.w <= size.y;
    };
    EXPECT_TRUE(inside(t.find("ui/deck/panel/close")));
    int first_row = 0;
    // Negative means that no thumbnail has been seen yet, so the first one that shows sets the
    // row.
    float first_y = -1.0f;
    for (int face = 0; face < 78; ++face) {
        // The objects are numbered with two digits, so face 7 is card_07.
        char path[64];
        std::snprintf(path, sizeof path, "ui/deck/panel/gallery/cards/card_%02d", face);
        const rt::SceneObject& card = t.find(path);
        if (!card.active_self()) continue;
        const glm::vec4 r = card.get_component<rt::Button>()->rect;
        EXPECT_TRUE(r.x >= 0 && r.x + r.z <= size.x) << path << " at x " << r.x;
        // A thumbnail higher than the row found so far starts a new count, so the result does not
        // depend on the order of the cards. At 11 columns, cards 0 to 10 share the top height and
        // card 11, lower down, is not counted.
        if (first_y < 0.0f || r.y < first_y - 0.5f) {
            first_y = r.y;
            first_row = 0;
        }
        if (std::abs(r.y - first_y) < 0.5f) ++first_row;
    }
    EXPECT_EQ(first_row, GetParam().columns);
    t.scene().send(t.find("ui/deck"), "show_card", 12);
    t.frames(1);
    EXPECT_TRUE(inside(t.find("ui/deck/panel/detail/previous")));
    EXPECT_TRUE(inside(t.find("ui/deck/panel/detail/next")));
    // The gallery is closed before the journal opens, so the two screens are not open on top of
    // each other.
    t.scene().send(t.find("ui/deck"), "close");
    t.scene().send(t.find("ui/journal"), "open");
    t.frames(1);
    EXPECT_TRUE(inside(t.find("ui/journal/panel/close")));
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreensReflow,
                         ::testing::Values(CanvasShape{{1000, 750}, 11}, CanvasShape{{1280, 720}, 14},
                                           CanvasShape{{1706.7f, 720}, 19}, CanvasShape{{1000, 1777.8f}, 11}));

// A store that says how long the browser keeps it, as the page's does.
class KeptFor : public platform::MemoryJournalStore {
public:
    // Public and changeable, so one store can go through all the cases while the screen keeps its
    // pointer to it.
    platform::JournalKeeping kept = platform::JournalKeeping::lasting;
    platform::JournalKeeping keeping() const override { return kept; }
};

TEST_F(JournalScreenTest, TheEmptyListPromisesOnlyWhatTheStoreKeeps) {
    KeptFor kept_store;
    // Takes the place of the fixture's own store and has to come before start(), so that the
    // screen works with this one from the beginning.
    t.engine().services().provide<platform::JournalStore>(&kept_store);
    start();
    until_home();
    std::ifstream in(std::filesystem::path(test::assets_dir()) / "texts" / "strings_es.json");
    const nlohmann::json screens = nlohmann::json::parse(in)["screens"];
    table().idioma = 0;
    const std::pair<platform::JournalKeeping, const char*> cases[] = {
        {platform::JournalKeeping::may_clear, "journal_empty_may_clear"},
        {platform::JournalKeeping::visit, "journal_empty_visit"},
        {platform::JournalKeeping::lasting, "journal_empty"},
    };
    // The answer changes while the journal is closed, so the screen has to ask the store again on
    // opening and may not keep an earlier text.
    for (const auto& [kept, key] : cases) {
        kept_store.kept = kept;
        t.scene().send(t.find("ui/journal"), "open");
        t.frames(1);
        EXPECT_EQ(text_at("ui/journal/panel/list/empty"), screens[key].get<std::string>()) << key;
        // The loop's own key, a string, hides the fixture's function of that name, hence this->.
        // Escape closes the list so that the next case opens it anew.
        this->key("escape");
    }
}

TEST_F(JournalScreenTest, AScreenAfterTheTableIsRefusedAtLoad) {
    std::ifstream in(std::filesystem::path(test::assets_dir()) / "scenes" / "main.json");
    std::stringstream text;
    text << in.rdbuf();
    // The shipped scene is changed in memory, so the test stays in step with it and breaks one
    // rule alone, the order of the objects.
    nlohmann::json scene = nlohmann::json::parse(text.str());
    // Move the table object to the front: both screens now update after it.
    auto& objects = scene["objects"];
    auto table_at = std::find_if(objects.begin(), objects.end(), [](const auto& o) { return o["name"] == "table"; });
    ASSERT_NE(table_at, objects.end());
    // Copied before the erase, which destroys the element and makes the iterator invalid.
    nlohmann::json table_object = *table_at;
    objects.erase(table_at);
    objects.insert(objects.begin(), table_object);

    rt::LoadIssues issues = t.engine().load_text_now(scene.dump(), "main");
    std::vector<std::string> places;
    for (const auto& i : issues)
        if (i.code == rt::LoadError::bad_content) places.push_back(i.where);
    // Two issues in all and two places of kind bad_content mean that the moved table caused
    // nothing else. The places are compared in order, the deck before the journal.
    EXPECT_EQ(issues.size(), 2u);
    EXPECT_EQ(places, (std::vector<std::string>{"ui/deck: deck_screen.table", "ui/journal: journal_screen.table"}));
}

}  // namespace

namespace {

// What failed is said on screen, in one line and in the table's language, not only in the log.
struct Failing {
    const char* name;
    const char* word;
    // Takes the steps up to the failing write by sending the screen the messages its controls
    // send. It captures nothing, as the fixture is not at hand here.
    void (*act)(rt::Scene& scene, rt::SceneObject& screen);
};

const Failing kFailing[] = {
    {"Recording", "journal_not_recorded", [](rt::Scene& s, rt::SceneObject& j) { s.send(j, "record_reading"); }},
    {"Deleting", "journal_delete_failed",
     [](rt::Scene& s, rt::SceneObject& j) {
         // The entry has to be open before deletion can be asked for, and nothing is removed until
         // confirm_yes.
         s.send(j, "open");
         s.send(j, "open_entry", 0);
         s.send(j, "ask_delete");
         s.send(j, "confirm_yes");
     }},
    {"Clearing", "journal_clear_failed",
     [](rt::Scene& s, rt::SceneObject& j) {
         s.send(j, "open");
         s.send(j, "ask_clear");
         s.send(j, "confirm_yes");
     }},
    {"SavingANote", "note_save_failed",
     [](rt::Scene& s, rt::SceneObject& j) {
         // The note is saved unchanged, so the attempt to write is enough to bring up the message.
         s.send(j, "open");
         s.send(j, "open_entry", 0);
         s.send(j, "edit_note");
         s.send(j, "save_note");
     }},
};

class FailuresOnScreen : public JournalScreenTest, public ::testing::WithParamInterface<Failing> {};

TEST_P(FailuresOnScreen, AreToldInOneLineInTheTablesLanguage) {
    // Added while the store still works. After the switch this would be refused, and there would
    // be no entry to open, delete or clear.
    store.add(day_reading(4));
    start();
    until_home();
    table().idioma = 2;
    // Spread 3 is one that gets recorded, so the Recording case does reach the store.
    table().num_interpretacion = 3;
    t.frames(1);
    store.failing = true;
    GetParam().act(t.scene(), t.find("ui/journal"));
    t.frames(1);
    EXPECT_TRUE(t.find("ui/journal/notice").active_self());
    const std::string line = text_at("ui/journal/notice/text");
    EXPECT_EQ(line, interface_word("fr", GetParam().word));
    EXPECT_EQ(line.find('\n'), std::string::npos);
    // One count serves all the actions: a failed recording adds no entry, and a failed deletion or
    // clearing removes none.
    EXPECT_EQ(store.entries().size(), 1u);
    t.seconds(6.0);
    EXPECT_FALSE(t.find("ui/journal/notice").active_self());  // it goes after a few seconds
}

INSTANTIATE_TEST_SUITE_P(Actions, FailuresOnScreen, ::testing::ValuesIn(kFailing),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(JournalScreenTest, ANoteIsTypedWithTheKeysPeopleExpectSavedAndShownAndCopied) {
    store.add(day_reading(9));
    start();
    until_home();
    rt::SceneObject& j = t.find("ui/journal");
    t.scene().send(j, "open");
    t.scene().send(j, "open_entry", 0);
    t.frames(1);
    t.scene().send(j, "edit_note");
    t.frames(1);
    // Asks whether the engine wants typed text at the moment: it must while the editor is open and
    // must stop after saving.
    EXPECT_TRUE(t.engine().input().text_wanted());
    rt::Input& in = t.engine().input();
    in.queue_text("¿Me llamará?");
    t.frames(1);
    // One step must cover one character and not one byte, as the accented letter takes two bytes
    // in UTF-8.
    for (const char* k : {"shift+left", "shift+left"}) key(k);  // selects "á?"
    in.queue_text("a?");                                        // typing replaces the selection
    t.frames(1);
    key("a");  // a letter key while typing never reaches the table (its screenshot key)
    // Return alone puts a line break into the note. Saving takes ctrl+return further down.
    key("return");
    in.set_composition("´");  // a dead key waiting for its letter
    t.frames(1);
    EXPECT_EQ(screen_state()["composition"], "´");
    in.set_composition("");
    // Typed on the second line. Home and shift+end then select that line alone, so the cut removes
    // it and leaves the line break, which the backspace takes away.
    in.queue_text("Sí");
    t.frames(1);
    key("home");
    key("shift+end");
    key("ctrl+x");
    EXPECT_EQ(screen_state()["note_text"], "¿Me llamara?\n");
    key("backspace");
    EXPECT_EQ(screen_state()["note_text"], "¿Me llamara?");
    EXPECT_TRUE(device.captures.empty());
    // The counter counts characters: the note has 12 of them but 13 bytes, because the opening
    // question mark takes two.
    EXPECT_EQ(text_at("ui/journal/panel/editor/counter"), "12 / 500");
    key("ctrl+return");
    EXPECT_EQ(screen_state()["view"], "entry");
    EXPECT_FALSE(t.engine().input().text_wanted());
    EXPECT_EQ(store.entries()[0].note, "¿Me llamara?");
    // A search and not a comparison, so the label may show more around the note than the note
    // itself.
    EXPECT_NE(t.find("ui/journal/panel/entry/note").get_component<rt::Text>()->plain_text().find("¿Me llamara?"),
              std::string::npos);
    t.scene().send(j, "copy_entry");
    ASSERT_FALSE(device.copied.empty());
    EXPECT_NE(device.copied.back().find("¿Me llamara?"), std::string::npos);

    // Escape leaves the stored note as it was.
    t.scene().send(j, "edit_note");
    t.frames(1);
    in.queue_text(" no");
    t.frames(1);
    key("escape");
    EXPECT_EQ(screen_state()["view"], "entry");
    EXPECT_EQ(store.entries()[0].note, "¿Me llamara?");
}

TEST_F(JournalScreenTest, TheStatisticsCountThePeriodAndTheirControlsFilterAndOpenTheDeck) {
    platform::JournalEntry love;
    love.local_time = "2026-12-20T10:00:00";
    love.spread = 1;
    // Face 56 is here and in the reading added next, so it is drawn twice and must lead the list
    // of most drawn cards.
    love.cards = {{0, 14, ""}, {1, 56, ""}, {2, 3, ""}};
    store.add(love);
    store.add(day_reading(56));
    platform::JournalEntry old = day_reading(20);
    // Replaces the date that day_reading gave, to put this reading far outside the last 30 days.
    old.local_time = "2025-01-01T10:00:00";
    store.add(old);
    // A fixed clock keeps the result the same on whatever day the test runs. The other two
    // readings are 3 and 11 days old by it.
    device.fixed_now = platform::parse_local_time("2026-12-23T10:00:00");
    start();
    until_home();
    rt::SceneObject& j = t.find("ui/journal");
    t.scene().send(j, "open");
    t.scene().send(j, "show_stats");
    t.frames(1);
    EXPECT_EQ(screen_state()["stats"]["readings"], 3);
    EXPECT_EQ(screen_state()["stats"]["most_drawn"][0], nlohmann::json({56, 2}));
    t.scene().send(j, "stats_period", 1);  // the last 30 days of the device's clock
    t.frames(1);
    EXPECT_EQ(screen_state()["stats"]["readings"], 2);
    // A spread filters the list; the Fool opens in the deck gallery.
    t.scene().send(j, "stats_spread", 1);
    t.frames(1);
    EXPECT_EQ(screen_state()["view"], "list");
    // The filter leaves the one love reading. show_all then brings back three, so the list was
    // narrowed and nothing was deleted.
    EXPECT_EQ(screen_state()["entries"], 1);
    t.scene().send(j, "show_all");
    EXPECT_EQ(screen_state()["entries"], 3);
    t.scene().send(j, "show_stats");
    // The argument is a place in the list of most drawn cards and not a face: place 0 is face 56,
    // which the deck must then show.
    t.scene().send(j, "stats_card", 0);
    t.frames(1);
    EXPECT_FALSE(screen_state()["open"]);
    nlohmann::json deck;
    t.find("ui/deck").get_component<game::DeckScreen>()->dump_state(deck);
    EXPECT_TRUE(deck["open"]);
    EXPECT_EQ(deck["view"], "card");
    EXPECT_EQ(deck["shown"], 56);
}

}  // namespace

namespace {

// The list fills the height it has, whatever the window's shape: the rows run down to the
// controls under them with less than a row's room left over, and the last entry scrolls into view.
class ListFillsTheHeight : public JournalScreenTest, public ::testing::WithParamInterface<glm::vec2> {};

TEST_P(ListFillsTheHeight, RowsRunDownToTheControlsUnderThem) {
    // Sixty entries are meant to exceed the rows of the tallest shape, so that the height sets the
    // number of rows and not the entries.
    for (int n = 0; n < 60; ++n) store.add(day_reading(n % 78));
    start();
    until_home();
    t.engine().set_canvas_size(GetParam());
    t.scene().send(t.find("ui/journal"), "open");
    t.frames(1);
    const float controls_top = t.find("ui/journal/panel/list/clear").get_component<rt::Button>()->rect.y;
    int shown = 0;
    float first_y = 0.0f, step = 0.0f, lowest = 0.0f;
    // The number of rows depends on the canvas, so the loop ends at the first row that is missing
    // or switched off. It uses the scene's own find, which gives null for a missing row.
    for (int r = 0;; ++r) {
        const rt::SceneObject* row = t.scene().find("ui/journal/panel/list/row_" + std::to_string(r));
        if (!row || !row->active_self()) break;
        const glm::vec4 rect = row->get_component<rt::Button>()->rect;
        if (r == 0) first_y = rect.y;
        // The distance from one row's top to the next, so it includes any gap between them.
        if (r == 1) step = rect.y - first_y;
        lowest = rect.y + rect.w;
        ++shown;
    }
    // Two rows are needed, as step stays 0 with one and the check for spare room would mean
    // nothing.
    ASSERT_GT(shown, 1);
    EXPECT_LE(lowest, controls_top) << shown << " rows";
    // One more row would end at lowest + step and has to run past the controls, less a margin of
    // 12. With a step of 62 and controls at 660, the last row must end between 586 and 660.
    EXPECT_GT(lowest + step, controls_top - 12.0f) << "room for another row under " << shown;
    // The row of controls under the list stays under it and inside the canvas.
    const glm::vec2 size = GetParam();
    for (const char* name : {"clear", "stats", "export", "import"}) {
        const rt::Button* b = t.find(std::string("ui/journal/panel/list/") + name).get_component<rt::Button>();
        EXPECT_EQ(b->anchor, glm::vec2(0.0f)) << name;
        EXPECT_GE(b->rect.y, lowest) << name;
        EXPECT_TRUE(b->rect.x >= 0 && b->rect.x + b->rect.z <= size.x && b->rect.y + b->rect.w <= size.y) << name;
    }
    // One press more than the 59 needed, so the selection must also stop at the last entry. The
    // list then starts at 60 - shown, for example 52 with eight rows.
    for (int i = 0; i < 60; ++i) key("down");
    EXPECT_EQ(screen_state()["selected"], 59);
    EXPECT_EQ(screen_state()["first_row"], 60 - shown);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ListFillsTheHeight,
                         ::testing::Values(glm::vec2{1000, 750}, glm::vec2{1280, 720}, glm::vec2{1000, 1777.8f},
                                           glm::vec2{1000, 2333.3f}));

}  // namespace

namespace {

// The controls under the list on screens whose type is drawn larger than the scene's: each is at
// least as wide for its label's type as on the desktop, so that a label that takes one line there
// never breaks inside a word; they keep inside the canvas, under the list and clear of each other.
struct TypeShape {
    const char* name;
    glm::vec2 size;
    // min_type is the size below which no label is drawn, and reach is the least width and height
    // of a touch area. A reach of 0 leaves the areas as drawn.
    float min_type, reach;  // canvas units
};
void PrintTo(const TypeShape& c, std::ostream* os) { *os << c.name; }
class BottomControls : public JournalScreenTest, public ::testing::WithParamInterface<TypeShape> {};

TEST_P(BottomControls, AreAsWideForTheirTypeAsOnTheDesktop) {
    for (int n = 0; n < 30; ++n) store.add(day_reading(n % 78));
    start();
    until_home();
    const char* names[] = {"clear", "stats", "export", "import"};
    // Returns a copy of the rectangle, so a value taken before a change of canvas is not altered
    // by the new layout.
    auto rect_of = [&](const char* name) {
        return t.find(std::string("ui/journal/panel/list/") + name).get_component<rt::Button>()->rect;
    };
    // The size the label is really drawn at: its own, or the canvas's minimum if that is larger. A
    // label of 20 stays 20 on the desktop and becomes 35.9 on the upright phone.
    auto type_of = [&](const char* name, float min_type) {
        const auto* label = t.find(std::string("ui/journal/panel/list/") + name + "/label").get_component<rt::Text>();
        return std::max(label->size, min_type);
    };
    t.engine().set_canvas_size({1280.0f, 720.0f}, 14.0f, 0.0f);
    t.scene().send(t.find("ui/journal"), "open");
    t.frames(1);
    std::vector<float> desktop_width_per_type;
    // Width divided by type size tells how much text fits, whatever the scale. A control 140 wide
    // with type 20 gives 7, so with type 35.9 it must be at least 251.3 wide.
    for (const char* name : names) desktop_width_per_type.push_back(rect_of(name).z / type_of(name, 14.0f));

    const TypeShape& c = GetParam();
    // The list stays open while the canvas changes, so one frame has to lay it out again.
    t.engine().set_canvas_size(c.size, c.min_type, c.reach);
    t.frames(1);
    std::vector<glm::vec4> hits;
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const glm::vec4 r = rect_of(names[i]);
        EXPECT_GE(r.z / type_of(names[i], c.min_type), desktop_width_per_type[i] - 0.01f) << names[i];
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.z <= c.size.x && r.y + r.w <= c.size.y) << names[i];
        const glm::vec2 grown = glm::max(glm::vec2(r.z, r.w), glm::vec2(c.reach));
        hits.emplace_back(glm::vec2(r) + glm::vec2(r.z, r.w) * 0.5f - grown * 0.5f, grown.x, grown.y);
    }
    for (std::size_t i = 0; i < hits.size(); ++i)
        for (std::size_t j = i + 1; j < hits.size(); ++j) {
            const glm::vec4 a = hits[i], b = hits[j];
            // The same overlap rule as in the touch screen test above, with half a unit allowed
            // for rounding.
            EXPECT_FALSE(a.x + a.z > b.x + 0.5f && b.x + b.z > a.x + 0.5f && a.y + a.w > b.y + 0.5f &&
                         b.y + b.w > a.y + 0.5f)
                << names[i] << " and " << names[j];
        }
    float lowest = 0.0f;
    for (int r = 0;; ++r) {
        const rt::SceneObject* row = t.scene().find("ui/journal/panel/list/row_" + std::to_string(r));
        if (!row || !row->active_self()) break;
        const glm::vec4 rect = row->get_component<rt::Button>()->rect;
        lowest = rect.y + rect.w;
    }
    // Shows that the loop met at least one row. With lowest still 0, the comparison below would
    // prove nothing.
    ASSERT_GT(lowest, 0.0f);
    for (const char* name : names) EXPECT_GE(rect_of(name).y, lowest) << name;
}

// The entry's filter control on those screens: inside the canvas, off the parchment, its touch
// area clear of every other control's, and as wide for its type as on the desktop.
TEST_P(BottomControls, TheEntrysFilterControlKeepsClearOfTheCardsAndTheTexts) {
    store.add(day_reading(5));
    start();
    until_home();
    const std::string entry = "ui/journal/panel/entry/";
    auto button = [&](const std::string& name) { return t.find(entry + name).get_component<rt::Button>(); };
    // The same measure as for the controls under the list, taken afresh on each call from the
    // current rectangle.
    auto width_per_type = [&](float min_type) {
        const auto* label = t.find(entry + "filter_card/label").get_component<rt::Text>();
        return button("filter_card")->rect.z / std::max(label->size, min_type);
    };
    t.engine().set_canvas_size({1280.0f, 720.0f}, 14.0f, 0.0f);
    t.scene().send(t.find("ui/journal"), "open");
    t.scene().send(t.find("ui/journal"), "open_entry", 0);
    t.frames(1);
    // Kept as a number before the canvas changes, since the button's rectangle is about to be laid
    // out again.
    const float desktop_width_per_type = width_per_type(14.0f);

    const TypeShape& c = GetParam();
    t.engine().set_canvas_size(c.size, c.min_type, c.reach);
    t.frames(1);
    const rt::Button* filter = button("filter_card");
    // A hidden control could pass the position checks with an old rectangle, so it must first be
    // there to press.
    ASSERT_TRUE(filter->can_press());
    EXPECT_EQ(filter->anchor, glm::vec2(0.0f));
    const glm::vec4 r = filter->rect;
    EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.z <= c.size.x && r.y + r.w <= c.size.y);
    EXPECT_GE(width_per_type(c.min_type), desktop_width_per_type - 0.01f);
    auto touch_area = [&](glm::vec4 b) {
        const glm::vec2 grown = glm::max(glm::vec2(b.z, b.w), glm::vec2(c.reach));
        return glm::vec4(glm::vec2(b) + glm::vec2(b.z, b.w) * 0.5f - grown * 0.5f, grown);
    };
    auto meet = [](glm::vec4 a, glm::vec4 b) {
        return a.x + a.z > b.x + 0.5f && b.x + b.z > a.x + 0.5f && a.y + a.w > b.y + 0.5f && b.y + b.w > a.y + 0.5f;
    };
    const glm::vec4 parchment = t.find(entry + "parchment").get_component<rt::Image>()->rect;
    // Compares the drawn rectangle with the parchment, not the touch area, as the parchment is an
    // image and not a control that takes presses.
    EXPECT_FALSE(meet(r, parchment));
    // Between controls the touch areas count. slot_0 stands for the cards, as a day reading has
    // that one card.
    for (const char* other : {"slot_0", "copy", "note_control", "export", "delete"})
        EXPECT_FALSE(meet(touch_area(r), touch_area(button(other)->rect))) << other;
}

// The upright desktop has no touch size but larger type, and the sideways tablet has a minimum
// type below the desktop's 14, so type and touch size are tried separately as well as together.
INSTANTIATE_TEST_SUITE_P(Shapes, BottomControls,
                         ::testing::Values(TypeShape{"DesktopUpright", {1000.0f, 1777.8f}, 19.4f, 0.0f},
                                           TypeShape{"PhoneSideways", {1558.2f, 720.0f}, 25.8f, 81.2f},
                                           TypeShape{"PhoneUpright", {1000.0f, 2164.1f}, 35.9f, 112.8f},
                                           TypeShape{"TabletSideways", {1036.1f, 720.0f}, 12.3f, 38.6f},
                                           TypeShape{"TabletUpright", {1000.0f, 1439.0f}, 17.1f, 53.7f}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
