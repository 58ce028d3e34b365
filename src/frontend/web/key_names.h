#pragma once
// The browser's keys under the names the runtime gives keys ("escape", "return", "space", "a",
// "1", "keypad_1", "left"...), the names the desktop window gets from SDL.

#include <string>
#include <string_view>

namespace fe::web {

/// The runtime's name for a key event with DOM `key` and `code` ("Enter"/"Enter" -> "return",
/// "1"/"Numpad1" -> "keypad_1", "A"/"KeyA" -> "a"), or "" for keys the app has no name for
/// (modifiers alone, dead keys, IME composition).
std::string key_name(std::string_view key, std::string_view code);

}  // namespace fe::web
