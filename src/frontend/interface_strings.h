#pragma once
// The front-end's own words (a control's name, the screenshot note, the key help) in the user's
// language. They live in the "interface" object of assets/texts/strings_<language>.json beside the
// game's tables; Spanish, English and French have one each, and any other language reads English.
// A key that a file lacks reads as English, and as the key itself when English lacks it too.

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace fe {

class InterfaceStrings {
public:
    /// Reads the strings of `language` ("es", "en", "fr"; others mean English) under
    /// `assets_dir`; a missing or broken file is logged and leaves the fallbacks.
    void load(const std::string& assets_dir, const std::string& language);

    /// The text of `key`.
    const std::string& get(const std::string& key) const;
    /// The key help: a key (or keys) and what it does, in order.
    const std::vector<std::pair<std::string, std::string>>& help() const { return help_; }
    /// The language the strings came from.
    const std::string& language() const { return language_; }

private:
    struct Table {
        std::map<std::string, std::string> texts;
        std::vector<std::pair<std::string, std::string>> help;
    };
    static bool read(const std::string& path, Table& table);

    std::string language_ = "en";
    std::map<std::string, std::string> texts_;
    std::map<std::string, std::string> english_;
    std::vector<std::pair<std::string, std::string>> help_;
};

}  // namespace fe
