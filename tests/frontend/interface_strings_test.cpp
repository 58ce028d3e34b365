// The front-end's own words: every language the game speaks has each of them, in its own words,
// and a language it does not speak reads English.

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "frontend/interface_strings.h"
#include "support/test_engine.h"

namespace {

// The keys the front-end asks for.
const char* const kKeys[] = {"next_card", "screenshot_saved", "help_title"};

fe::InterfaceStrings strings_of(const std::string& language) {
    fe::InterfaceStrings s;
    s.load(test::assets_dir(), language);
    return s;
}

TEST(InterfaceStrings, EveryLanguageHasEveryKeyInItsOwnWords) {
    fe::InterfaceStrings english = strings_of("en");
    for (const char* language : {"es", "fr"}) {
        fe::InterfaceStrings s = strings_of(language);
        EXPECT_EQ(s.language(), language);
        for (const char* key : kKeys) {
            EXPECT_NE(s.get(key), key) << language << " " << key;               // present somewhere
            EXPECT_NE(s.get(key), english.get(key)) << language << " " << key;  // and translated
        }
        // The help lists the same keys in every language, each with what it does.
        ASSERT_EQ(s.help().size(), english.help().size()) << language;
        for (const auto& [keys, does] : s.help()) EXPECT_FALSE(keys.empty() || does.empty()) << language;
    }
    for (const char* key : kKeys) EXPECT_NE(english.get(key), key) << key;
    EXPECT_GE(english.help().size(), 6u);
}

TEST(InterfaceStrings, OtherLanguagesAndMissingKeysReadEnglishOrTheKey) {
    fe::InterfaceStrings german = strings_of("de");
    EXPECT_EQ(german.language(), "en");
    EXPECT_EQ(german.get("screenshot_saved"), "Screenshot saved");
    EXPECT_EQ(german.get("no_such_key"), "no_such_key");

    fe::InterfaceStrings nowhere;
    nowhere.load("/nonexistent", "fr");
    EXPECT_EQ(nowhere.get("next_card"), "next_card");
    EXPECT_TRUE(nowhere.help().empty());
}

}  // namespace
