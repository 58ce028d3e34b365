/*
 * Checks where the platform settings get their values: built-in defaults derived from an assets
 * folder, environment variables that replace them one by one, and a settings object provided to
 * the engine, which wins over the defaults. The environment is passed in as a lookup function, so
 * the tests never touch the real one.
 */
#include <map>

#include <gtest/gtest.h>

#include "platform/settings.h"
#include "support/test_engine.h"

namespace {

TEST(Settings, DefaultsNameTheOfflineUnitsAndTheShippedPrivacyPage) {
    platform::Settings s = platform::Settings::defaults("/opt/orvanthe/assets");
    EXPECT_EQ(s.consent_host, "");
    // The assets path is absolute, so its own leading slash is the third one after "file:".
    EXPECT_EQ(s.privacy_url, "file:///opt/orvanthe/assets/privacy/index.html");
    EXPECT_EQ(s.test_device_id.size(), 32u);
    // npos means no character outside the hexadecimal digits was found, so all 32 are hexadecimal.
    EXPECT_EQ(s.test_device_id.find_first_not_of("0123456789ABCDEFabcdef"), std::string::npos);
    EXPECT_EQ(s.ad_unit_rewarded, "orvanthe-offline/rewarded");
}

TEST(Settings, TheEnvironmentOverridesEachOne) {
    std::map<std::string, std::string> env{{"ORVANTHE_CONSENT_HOST", "http://127.0.0.1:8080"},
                                           {"ORVANTHE_ADS", "rewarded=fail"},
                                           {"ORVANTHE_AD_UNIT_BANNER", "unit-b"}};
    // Answers as getenv does: null for an unset name, otherwise a pointer into env, which has to
    // outlive the call.
    platform::Settings s = platform::Settings::from_environment("/a", [&](const char* n) -> const char* {
        auto it = env.find(n);
        return it == env.end() ? nullptr : it->second.c_str();
    });
    EXPECT_EQ(s.consent_host, "http://127.0.0.1:8080");
    EXPECT_EQ(s.ads, "rewarded=fail");
    EXPECT_EQ(s.ad_unit_banner, "unit-b");
    EXPECT_EQ(s.ad_unit_interstitial, "orvanthe-offline/interstitial");
}

// Every variable, set to an empty value, leaves its default; set to a value, replaces it.
struct Variable {
    const char* name;
    // A pointer to member, so one loop can read the matching field from any Settings object, as in
    // s.*v.field.
    std::string platform::Settings::*field;
};
const Variable kVariables[] = {
    {"ORVANTHE_CONSENT_HOST", &platform::Settings::consent_host},
    {"ORVANTHE_PRIVACY_URL", &platform::Settings::privacy_url},
    {"ORVANTHE_AD_UNIT_BANNER", &platform::Settings::ad_unit_banner},
    {"ORVANTHE_AD_UNIT_INTERSTITIAL", &platform::Settings::ad_unit_interstitial},
    {"ORVANTHE_AD_UNIT_REWARDED", &platform::Settings::ad_unit_rewarded},
    {"ORVANTHE_AD_UNIT_REWARDED_INTERSTITIAL", &platform::Settings::ad_unit_rewarded_interstitial},
    {"ORVANTHE_TEST_DEVICE_ID", &platform::Settings::test_device_id},
    {"ORVANTHE_ADS", &platform::Settings::ads},
};

TEST(Settings, AnEmptyValueCountsAsUnset) {
    const platform::Settings defaults = platform::Settings::defaults("/a");
    for (const Variable& v : kVariables) {
        for (const char* value : {"", "x1"}) {
            platform::Settings s = platform::Settings::from_environment(
                "/a", [&](const char* n) -> const char* { return std::string(n) == v.name ? value : nullptr; });
            // *value is the first character: for "" it is the terminator, so the default is
            // expected; for "x1" the value itself is.
            EXPECT_EQ(s.*v.field, *value ? std::string(value) : defaults.*v.field) << v.name << "=\"" << value << '"';
        }
    }
}

TEST(Settings, TheAccessorGivesTheProvidedSettingsElseTheDefaultsOfTheEnginesAssets) {
    test::TestEngine t{"/srv/assets"};
    // Read before anything is provided, so the page comes from the engine's assets folder; the
    // same accessor must switch over after provide() below.
    EXPECT_EQ(platform::settings(t.engine()).privacy_url, "file:///srv/assets/privacy/index.html");
    platform::Settings mine = platform::Settings::defaults("/srv/assets");
    mine.privacy_url = "https://example.test/privacy";
    t.engine().services().provide<platform::Settings>(&mine);
    // Compares addresses, not contents: the accessor has to hand back the provided object itself.
    EXPECT_EQ(&platform::settings(t.engine()), &mine);
}

}  // namespace
