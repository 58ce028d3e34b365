/*
 * Reads the interface texts and key help from JSON files into tables, keeping English beside the
 * chosen language so that lookups can fall back on it.
 */
#include "frontend/interface_strings.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "runtime/core/log.h"

namespace fe {

bool InterfaceStrings::read(const std::string& path, Table& table) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // With exceptions turned off, malformed JSON gives a discarded value, which the is_object()
    // test below rejects.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object() || !j.contains("interface") || !j["interface"].is_object()) return false;
    for (const auto& [key, value] : j["interface"].items()) {
        if (value.is_string()) {
            table.texts[key] = value.get<std::string>();
        } else if (key == "help" && value.is_array()) {
            // Rows that are not a pair of strings are skipped; the others keep their order.
            for (const auto& row : value)
                if (row.is_array() && row.size() == 2 && row[0].is_string() && row[1].is_string())
                    table.help.emplace_back(row[0].get<std::string>(), row[1].get<std::string>());
        }
    }
    return true;
}

void InterfaceStrings::load(const std::string& assets_dir, const std::string& language) {
    language_ = (language == "es" || language == "fr") ? language : "en";
    auto path_of = [&](const std::string& lang) { return assets_dir + "/texts/strings_" + lang + ".json"; };
    Table english, own;
    if (!read(path_of("en"), english)) rt::log_warning("no interface strings in " + path_of("en"));
    if (language_ != "en" && !read(path_of(language_), own))
        rt::log_warning("no interface strings in " + path_of(language_));
    english_ = english.texts;
    texts_ = language_ == "en" ? english.texts : own.texts;
    // Help falls back as a whole list, whereas texts fall back key by key in get().
    help_ = language_ == "en" || own.help.empty() ? english.help : own.help;
}

// The result refers to a table entry, good until the next load(), or to the caller's own `key`, so
// that argument must outlive its use.
const std::string& InterfaceStrings::get(const std::string& key) const {
    if (auto it = texts_.find(key); it != texts_.end()) return it->second;
    if (auto it = english_.find(key); it != english_.end()) return it->second;
    return key;
}

}  // namespace fe
