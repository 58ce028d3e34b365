/*
 * Checks how a language and a culture are worked out from an optional override and the POSIX and
 * gettext environment variables. Each row of the table supplies a small environment, which a
 * lookup function serves to the resolver, and the two strings expected back.
 */
#include <map>

#include <gtest/gtest.h>

#include "platform/device/system_locale.h"

namespace {

// The members are filled by position in the table below: environment, override, expected language,
// expected culture. Two empty results mean that no language was found.
struct LocaleCase {
    std::map<std::string, std::string> env;
    std::string override_locale;
    std::string language;
    std::string culture;
};

class ResolveLocale : public testing::TestWithParam<LocaleCase> {};

TEST_P(ResolveLocale, FollowsThePosixAndGettextOrder) {
    const auto& c = GetParam();
    // A variable set to "" comes back as an empty string and an absent one as null; the resolver
    // must pass over both.
    auto getenv_fn = [&](const char* name) -> const char* {
        auto it = c.env.find(name);
        return it == c.env.end() ? nullptr : it->second.c_str();
    };
    platform::SystemLocale l = platform::resolve_system_locale(c.override_locale, getenv_fn);
    EXPECT_EQ(l.language, c.language);
    EXPECT_EQ(l.culture, c.culture);
}

INSTANTIATE_TEST_SUITE_P(
    All, ResolveLocale,
    testing::Values(LocaleCase{{{"LANG", "es_ES.UTF-8"}}, "", "es", "es_ES"},
                    LocaleCase{{{"LANGUAGE", "fr_CA:en"}, {"LANG", "es_ES.UTF-8"}}, "", "fr", "fr_CA"},
                    LocaleCase{
                        {{"LC_ALL", "pt_BR.UTF-8"}, {"LC_MESSAGES", "es_ES"}, {"LANG", "en_US"}}, "", "pt", "pt_BR"},
                    LocaleCase{{{"LC_MESSAGES", "de_DE@euro"}, {"LANG", "en_US"}}, "", "de", "de_DE"},
                    LocaleCase{{{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LANG", "fr_FR.UTF-8"}}, "", "fr", "fr_FR"},
                    // LC_ALL wins over LANG and LC_MESSAGES, and a C or POSIX locale silences LANGUAGE.
                    LocaleCase{{{"LC_ALL", "C"}, {"LANG", "es_ES.UTF-8"}}, "", "", ""},
                    LocaleCase{{{"LC_ALL", "POSIX"}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "es_ES.UTF-8"}}, "", "", ""},
                    LocaleCase{{{"LC_ALL", "C.UTF-8"}, {"LANGUAGE", "fr"}, {"LANG", "es_ES.UTF-8"}}, "", "", ""},
                    LocaleCase{{{"LC_MESSAGES", "C"}, {"LANGUAGE", "fr"}, {"LANG", "es_ES.UTF-8"}}, "", "", ""},
                    // POSIX is C by another name: no language (English), LANGUAGE silenced too.
                    LocaleCase{{{"LC_ALL", "POSIX"}, {"LANGUAGE", "fr"}, {"LANG", "es_ES.UTF-8"}}, "", "", ""},
                    LocaleCase{{{"LC_MESSAGES", "POSIX"}, {"LANGUAGE", "es"}}, "", "", ""},
                    LocaleCase{{{"LC_ALL", "fr_FR.UTF-8"}, {"LANGUAGE", "es_MX:en"}}, "", "es", "es_MX"},
                    LocaleCase{{{"LANGUAGE", "de"}}, "", "de", "de"},
                    LocaleCase{{{"LANGUAGE", "??"}, {"LANG", "fr_FR"}}, "", "fr", "fr_FR"},
                    LocaleCase{{{"LANG", "C.UTF-8"}}, "", "", ""}, LocaleCase{{{"LANG", "POSIX"}}, "", "", ""},
                    LocaleCase{{}, "", "", ""}, LocaleCase{{{"LANG", "en_US.UTF-8"}}, "es_MX", "es", "es_MX"},
                    LocaleCase{{}, "fr", "fr", "fr"}, LocaleCase{{}, "e$_ES", "", ""}));

}  // namespace
