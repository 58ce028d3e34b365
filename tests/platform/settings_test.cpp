#include <map>

#include <gtest/gtest.h>

#include "platform/settings.h"

namespace {

TEST(Settings, DefaultsNameTheOfflineUnitsAndTheShippedPrivacyPage) {
    platform::Settings s = platform::Settings::defaults("/opt/orvanthe/assets");
    EXPECT_EQ(s.consent_host, "");
    EXPECT_EQ(s.privacy_url, "file:///opt/orvanthe/assets/privacy/index.html");
    EXPECT_EQ(s.test_device_id.size(), 32u);
    EXPECT_EQ(s.test_device_id.find_first_not_of("0123456789ABCDEFabcdef"), std::string::npos);
    EXPECT_EQ(s.ad_unit_rewarded, "orvanthe-offline/rewarded");
}

TEST(Settings, TheEnvironmentOverridesEachOne) {
    std::map<std::string, std::string> env{{"ORVANTHE_CONSENT_HOST", "http://127.0.0.1:8080"},
                                           {"ORVANTHE_ADS", "rewarded=fail"},
                                           {"ORVANTHE_AD_UNIT_BANNER", "unit-b"}};
    platform::Settings s = platform::Settings::from_environment("/a", [&](const char* n) -> const char* {
        auto it = env.find(n);
        return it == env.end() ? nullptr : it->second.c_str();
    });
    EXPECT_EQ(s.consent_host, "http://127.0.0.1:8080");
    EXPECT_EQ(s.ads, "rewarded=fail");
    EXPECT_EQ(s.ad_unit_banner, "unit-b");
    EXPECT_EQ(s.ad_unit_interstitial, "orvanthe-offline/interstitial");
}

}  // namespace
