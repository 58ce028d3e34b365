// The note's text box: what each editing step does to the text, the caret and the selection,
// on text with characters of more than one byte (as Spanish and French notes have).

#include "journal/text_editor.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using game::TextEditor;

struct Edit {
    const char* name;
    const char* start;                       // the text; the caret starts at its end
    std::function<void(TextEditor&)> steps;  // what the user does
    const char* text;                        // the text after
    const char* selected;                    // the selection after
};

const Edit kEdits[] = {
    {"TypingAppends", "Sí", [](TextEditor& e) { e.insert(", señor"); }, "Sí, señor", ""},
    {"BackspaceTakesAWholeAccentedLetter", "café", [](TextEditor& e) { e.backspace(); }, "caf", ""},
    {"DeleteAfterMovingLeft", "noël",
     [](TextEditor& e) {
         e.move_left(false);
         e.move_left(false);
         e.delete_forward();
     },
     "nol", ""},
    {"ShiftLeftSelectsAndTypingReplaces", "él vino",
     [](TextEditor& e) {
         for (int i = 0; i < 4; ++i) e.move_left(true);
         e.insert("fue");
     },
     "él fue", ""},
    {"SelectionOverMultibyte", "año",
     [](TextEditor& e) {
         e.move_left(true);
         e.move_left(true);
     },
     "año", "ño"},
    {"HomeAndEndStayOnTheLine", "uno\ndos",
     [](TextEditor& e) {
         e.move_home(false);
         e.insert("> ");
         e.move_end(true);
     },
     "uno\n> dos", "dos"},
    {"SelectAllAndCut", "tout",
     [](TextEditor& e) {
         EXPECT_EQ(e.cut(), "");
         e.select_all();
         EXPECT_EQ(e.cut(), "tout");
     },
     "", ""},
    {"LeftWithASelectionGoesToItsStart", "abc",
     [](TextEditor& e) {
         e.move_left(true);
         e.move_left(true);
         e.move_left(false);
         e.insert("X");
     },
     "aXbc", ""},
    {"CrLfAndControlsAreCleaned", "",
     [](TextEditor& e) {
         e.insert(
             "a\r\nb\rc\x01\x7f"
             "d\xff");
     },
     "a\nb\ncd", ""},
    {"BackspaceAtTheStartDoesNothing", "x",
     [](TextEditor& e) {
         e.move_home(false);
         e.backspace();
     },
     "x", ""},
};

class TextEdits : public testing::TestWithParam<Edit> {};

TEST_P(TextEdits, LeaveTheTextAndSelectionAsATextBoxWould) {
    TextEditor e;
    e.set_text(GetParam().start);
    e.select_all();
    e.move_right(false);
    GetParam().steps(e);
    EXPECT_EQ(e.text(), GetParam().text);
    EXPECT_EQ(e.selected_text(), GetParam().selected);
    EXPECT_LE(e.caret(), e.text().size());
}

INSTANTIATE_TEST_SUITE_P(Steps, TextEdits, testing::ValuesIn(kEdits),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(TextEditor, TheLimitCountsCharactersAndHoldsForPastesToo) {
    TextEditor e(5);
    EXPECT_TRUE(e.insert("ñandú"));  // five characters, seven bytes
    EXPECT_FALSE(e.insert("x"));
    EXPECT_EQ(e.text(), "ñandú");
    e.backspace();
    EXPECT_TRUE(e.insert("úes"));  // a paste longer than the room left: whole characters only
    EXPECT_EQ(e.text(), "ñandú");
    EXPECT_EQ(e.char_count(), 5u);
}

TEST(TextEditor, MarkupShowsTheCaretSelectionAndCompositionAndKeepsTagsAsTyped) {
    TextEditor e;
    e.set_text("a<b>c");
    e.select_all();
    e.move_right(false);
    e.move_left(true);  // the caret moves to the selection's start
    EXPECT_EQ(e.markup("|", "#0000ff", "#00ff00"), "a<<color=#000000></color>b>|<color=#0000ff>c</color>");
    e.move_right(false);
    e.set_composition("^");
    EXPECT_EQ(e.markup("|", "#0000ff", "#00ff00"), "a<<color=#000000></color>b>c|<color=#00ff00>^</color>");
    EXPECT_EQ(e.text(), "a<b>c");  // the composition is not text until it is committed
}

}  // namespace
