// The shipped house ads' lines: each language names the app by its own title, and the French
// lines keep French typography. The pictures carry no words, so these lines are all an ad says.

#include "card_text_check.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

namespace {

TEST(HouseAdLines, EachLanguageNamesTheAppByItsOwnTitle) {
    std::ifstream in(std::string(ORVANTHE_ASSETS_DIR) + "/ads/house_ads.json");
    ASSERT_TRUE(in);
    const nlohmann::json ads = nlohmann::json::parse(in);
    struct Language {
        const char* code;
        const char* title;
        const char* other_title;
    };
    for (const auto& [format, ad] : ads.at("formats").items()) {
        for (const Language& l : {Language{"es", "Selvarine", "Orvanthe"}, Language{"en", "Orvanthe", "Selvarine"},
                                  Language{"fr", "Orvanthe", "Selvarine"}}) {
            ASSERT_TRUE(ad.at("lines").contains(l.code)) << format << " " << l.code;
            for (const auto& line : ad.at("lines").at(l.code)) {
                const std::string text = line.get<std::string>();
                EXPECT_NE(text.find(l.title), std::string::npos) << format << ": " << text;
                EXPECT_EQ(text.find(l.other_title), std::string::npos) << format << ": " << text;
                if (std::string(l.code) != "fr") continue;
                for (const content::TextIssue& issue : content::french_typography_issues(text))
                    ADD_FAILURE() << format << ": " << text << ": " << issue.message << " at " << issue.column;
            }
        }
    }
}

}  // namespace
