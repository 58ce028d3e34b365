#include "frontend/web/key_names.h"

#include <cctype>

namespace fe::web {
namespace {

struct NamedKey {
    std::string_view dom;
    std::string_view name;
};

// DOM `key` values whose runtime name differs from the value in lower case.
constexpr NamedKey kRenamed[] = {
    {"Enter", "return"},   {" ", "space"},           {"Spacebar", "space"}, {"Esc", "escape"},
    {"ArrowLeft", "left"}, {"ArrowRight", "right"},  {"ArrowUp", "up"},     {"ArrowDown", "down"},
    {"PageUp", "pageup"},  {"PageDown", "pagedown"}, {"Del", "delete"},     {"BrowserBack", "escape"},
    {"GoBack", "escape"},
};

// Keys that name no key of their own for the app.
constexpr std::string_view kUnnamed[] = {"Shift",    "Control", "Alt",     "Meta",         "AltGraph",
                                         "CapsLock", "Dead",    "Process", "Unidentified", "Compose"};

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::string key_name(std::string_view key, std::string_view code) {
    // The number pad keeps its own names whatever Num Lock makes of the key.
    if (code.starts_with("Numpad")) {
        std::string_view rest = code.substr(6);
        if (rest.size() == 1 && std::isdigit(static_cast<unsigned char>(rest[0]))) return "keypad_" + std::string(rest);
        if (rest == "Enter") return "keypad_enter";
    }
    for (const NamedKey& k : kRenamed)
        if (key == k.dom) return std::string(k.name);
    for (std::string_view u : kUnnamed)
        if (key == u) return {};
    if (key.empty()) return {};
    return lower(key);
}

}  // namespace fe::web
