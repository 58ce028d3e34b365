// The browser's key events under the runtime's key names.

#include <gtest/gtest.h>

#include "frontend/web/key_names.h"

namespace {

struct KeyCase {
    const char* key;   // KeyboardEvent.key
    const char* code;  // KeyboardEvent.code
    const char* name;  // what the runtime gets ("" for nothing)
};

// Both fields matter: key "1" is "1" from Digit1 but "keypad_1" from Numpad1, which keeps that
// name when the key reads "End". Yet "!" on Digit1 follows the key, not the code. A lone Shift, a
// dead key and "Process" expect the empty name, even though "Process" comes with the code KeyA.
const KeyCase kKeys[] = {
    {"Escape", "Escape", "escape"},
    {"Esc", "Escape", "escape"},
    {"Enter", "Enter", "return"},
    {" ", "Space", "space"},
    {"Tab", "Tab", "tab"},
    {"a", "KeyA", "a"},
    {"A", "KeyA", "a"},
    {"1", "Digit1", "1"},
    {"!", "Digit1", "!"},
    {"1", "Numpad1", "keypad_1"},
    {"End", "Numpad1", "keypad_1"},
    {"Enter", "NumpadEnter", "keypad_enter"},
    {"ArrowLeft", "ArrowLeft", "left"},
    {"Backspace", "Backspace", "backspace"},
    {"F1", "F1", "f1"},
    {"BrowserBack", "BrowserBack", "escape"},
    {"Shift", "ShiftLeft", ""},
    {"Dead", "Quote", ""},
    {"Process", "KeyA", ""},
    {"", "", ""},
};

class WebKeyNames : public testing::TestWithParam<KeyCase> {};

TEST_P(WebKeyNames, NameAsTheRuntimeDoes) {
    EXPECT_EQ(fe::web::key_name(GetParam().key, GetParam().code), GetParam().name)
        << "key \"" << GetParam().key << "\", code \"" << GetParam().code << "\"";
}

// Each row of the table becomes a test of its own, so one failing row does not hide the others.
INSTANTIATE_TEST_SUITE_P(All, WebKeyNames, testing::ValuesIn(kKeys));

}  // namespace
