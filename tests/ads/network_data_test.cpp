// What the offline network reads: the --ads settings and the house-ad inventory.

#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ads/house_ads.h"
#include "platform/ads/network_options.h"
#include "support/test_engine.h"

namespace {

using namespace platform::ads;

// One settings text that must parse without errors, with the result it must give. Both arrays are
// indexed by AdFormat: banner, interstitial, rewarded, rewarded_interstitial.
struct GoodOptions {
    const char* text;
    bool fills[kAdFormatCount];
    bool shows[kAdFormatCount];
    bool inspector;
    // Empty when the text sets no latency, which is distinct from an explicit 0.
    std::optional<int> latency;
};
// Entries apply from left to right over defaults where everything works. In the third row, spaces
// and empty entries are ignored, "all" turns the four fills off and "banner=fill" turns the first
// back on, giving {1, 0, 0, 0}; the shows stay on because "all" touches fills only. The last row
// takes the upper latency limit, 10000.
const GoodOptions kGoodOptions[] = {
    {"", {1, 1, 1, 1}, {1, 1, 1, 1}, true, {}},
    {"rewarded=fail,interstitial=fill,rewarded_show=fail", {1, 1, 0, 1}, {1, 1, 0, 1}, true, {}},
    {" all = fail , banner=fill ,, ", {1, 0, 0, 0}, {1, 1, 1, 1}, true, {}},
    {"rewarded=fail,rewarded=fill", {1, 1, 1, 1}, {1, 1, 1, 1}, true, {}},  // later entries win
    {"interstitial_show=fail,rewarded_interstitial_show=fail,inspector=fail,latency=0",
     {1, 1, 1, 1},
     {1, 0, 1, 0},
     false,
     0},
    {"rewarded_interstitial=fail,latency=10000", {1, 1, 1, 0}, {1, 1, 1, 1}, true, 10000},
};
struct AdsSettingsGood : testing::TestWithParam<GoodOptions> {};

TEST_P(AdsSettingsGood, Parse) {
    std::vector<std::string> errors;
    const NetworkOptions o = NetworkOptions::parse(GetParam().text, &errors);
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    for (int f = 0; f < kAdFormatCount; ++f) {
        EXPECT_EQ(o.fills[f], GetParam().fills[f]) << f;
        // Banners have no show setting, as "banner_show" is an unknown key, so index 0 is not
        // compared.
        if (f != 0) {
            EXPECT_EQ(o.shows[f], GetParam().shows[f]) << f;
        }
    }
    EXPECT_EQ(o.inspector_opens, GetParam().inspector);
    EXPECT_EQ(o.latency_ms, GetParam().latency);
}
INSTANTIATE_TEST_SUITE_P(Cases, AdsSettingsGood, testing::ValuesIn(kGoodOptions));

// Of the ten entries only "interstitial=fail" is valid, so nine errors are expected, in the order
// of the entries.
TEST(AdsSettings, WrongEntriesAreReportedAndSkippedWhileTheRestApplies) {
    std::vector<std::string> errors;
    const NetworkOptions o = NetworkOptions::parse(
        "rewarded=nope,interstitial=fail,video=fail,banner_show=fail,latency=-5,latency=12x,latency=10001,"
        "inspector=maybe,rewarded_show=fill,justaword",
        &errors);
    EXPECT_FALSE(o.fills_format(AdFormat::interstitial));
    // A refused value leaves the default in place: neither "rewarded=nope" nor
    // "rewarded_show=fill" changes the rewarded format.
    EXPECT_TRUE(o.fills_format(AdFormat::rewarded));
    EXPECT_TRUE(o.shows_format(AdFormat::rewarded));
    // A latency that is negative, has trailing letters or exceeds 10000 is dropped rather than
    // clamped, so none is set.
    EXPECT_FALSE(o.latency_ms);
    // Stops the test on a wrong count, because the lines below index up to errors[8].
    ASSERT_EQ(errors.size(), 9u);
    EXPECT_THAT(errors[0], testing::HasSubstr("\"rewarded=nope\": expected fill or fail"));
    EXPECT_THAT(errors[1], testing::HasSubstr("\"video=fail\": unknown key"));
    EXPECT_THAT(errors[2], testing::HasSubstr("\"banner_show=fail\": unknown key"));
    // Errors 3 to 5 belong to the three latency entries and error 6 to the inspector; of these
    // only the first has its text checked.
    EXPECT_THAT(errors[3], testing::HasSubstr("milliseconds from 0 to 10000"));
    // Fill keys take fill or fail, while show keys take ok or fail, so "fill" is wrong here.
    EXPECT_THAT(errors[7], testing::HasSubstr("\"rewarded_show=fill\": expected ok or fail"));
    EXPECT_THAT(errors[8], testing::HasSubstr("\"justaword\": expected KEY=VALUE"));
}

// Checks the real asset folder, so adding a format or renaming an image without updating the
// inventory fails here.
TEST(HouseAds, TheShippedInventoryHasEveryFormatAndItsImages) {
    std::vector<std::string> issues;
    const HouseAds ads = HouseAds::load(test::assets_dir(), issues);
    EXPECT_TRUE(issues.empty()) << issues.front();
    for (int f = 0; f < kAdFormatCount; ++f) {
        const HouseAd* ad = ads.find(static_cast<AdFormat>(f));
        // Ends the test if the format is absent, since the lines below dereference the pointer.
        ASSERT_TRUE(ad) << f;
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(test::assets_dir()) / ad->image)) << ad->image;
        // The parser insists on "en" alone; that the shipped ads also have Spanish and French
        // lines is checked only here.
        for (const char* lang : {"en", "es", "fr"}) {
            EXPECT_TRUE(ad->lines.count(lang)) << lang;
            // The rewarded video's countdown tells the user, in their language, that an early close
            // gives no spell. Only there is it true: the rewarded interstitial's spell comes with its
            // paid event, closed early or not, and the other formats grant nothing to lose.
            EXPECT_EQ(static_cast<AdFormat>(f) == AdFormat::rewarded, ad->early_close_note.count(lang) == 1)
                << f << lang;
            // Once the rewarded video has run out it says that closing brings the spell.
            EXPECT_EQ(static_cast<AdFormat>(f) == AdFormat::rewarded, ad->earned_note.count(lang) == 1) << f << lang;
        }
    }
}

// An inventory with one mistake, a part of the message it must cause, and how many of the four
// formats can still be found afterwards.
struct BadInventory {
    const char* json;
    const char* issue;
    int formats_left;
};
// Builds one "name": body member by joining adjacent string literals, so both arguments must be
// literals, not variables. The rows below join these members with commas inside a formats object.
#define ADS_FORMAT(name, body) "\"" name "\": " body
// The smallest entry accepted for a banner: an image and English lines. The other formats also
// need a duration, and the two rewarded ones a reward, so each row can break a single rule.
#define ADS_GOOD_BANNER ADS_FORMAT("banner", R"({"image": "ads/b.png", "lines": {"en": ["b"]}})")
#define ADS_GOOD_INTER \
    ADS_FORMAT("interstitial", R"({"image": "ads/i.png", "lines": {"en": ["i"]}, "duration_seconds": 2})")
#define ADS_GOOD_REWARDED \
    ADS_FORMAT(           \
        "rewarded",       \
        R"({"image": "ads/r.png", "lines": {"en": ["r"]}, "duration_seconds": 2, "reward": {"type": "spell", "amount": 1}})")
#define ADS_GOOD_RI              \
    ADS_FORMAT(                  \
        "rewarded_interstitial", \
        R"({"image": "ads/r.png", "lines": {"en": ["r"]}, "duration_seconds": 2, "reward": {"type": "spell", "amount": 1}})")
// The expected count shows how far a mistake reaches. A document that is not an object, or whose
// formats value is not one, leaves 0. A missing or faulty format costs only itself and leaves 3.
// An unknown extra format or a bad currency code is reported but leaves all 4.
const BadInventory kBadInventories[] = {
    {"[1, 2]", "not a JSON object", 0},
    {"{\"formats\": {", "not a JSON object", 0},
    {R"({"formats": []})", "formats must be an object", 0},
    {"{\"formats\": {" ADS_GOOD_BANNER "," ADS_GOOD_INTER "," ADS_GOOD_REWARDED "}}",
     "formats.rewarded_interstitial: missing", 3},
    {"{\"formats\": {" ADS_GOOD_BANNER "," ADS_GOOD_INTER "," ADS_GOOD_REWARDED "," ADS_GOOD_RI ", \"popup\": {}}}",
     "formats.popup: unknown format", 4},
    {"{\"formats\": {" ADS_FORMAT(
         "banner", R"({"image": "../../etc/passwd", "lines": {"en": ["b"]}})") "," ADS_GOOD_INTER "," ADS_GOOD_REWARDED
                                                                               "," ADS_GOOD_RI "}}",
     "formats.banner: image must stay inside the assets folder", 3},
    {"{\"formats\": {" ADS_GOOD_BANNER
     "," ADS_FORMAT("interstitial",
                    R"({"image": "ads/i.png", "lines": {"es": ["i"]}, "duration_seconds": 2})") "," ADS_GOOD_REWARDED
                                                                                                "," ADS_GOOD_RI "}}",
     "formats.interstitial: lines.en is required", 3},
    {"{\"formats\": {" ADS_GOOD_BANNER
     "," ADS_FORMAT("interstitial",
                    R"({"image": "ads/i.png", "lines": {"en": ["i"]}, "duration_seconds": 0})") "," ADS_GOOD_REWARDED
                                                                                                "," ADS_GOOD_RI "}}",
     "formats.interstitial: duration_seconds must be a number above 0", 3},
    {"{\"formats\": {" ADS_GOOD_BANNER "," ADS_GOOD_INTER "," ADS_FORMAT(
         "rewarded", R"({"image": "ads/r.png", "lines": {"en": ["r"]}, "duration_seconds": 2})") "," ADS_GOOD_RI "}}",
     "formats.rewarded: reward must be", 3},
    {"{\"formats\": {" ADS_GOOD_BANNER "," ADS_GOOD_INTER "," ADS_GOOD_REWARDED "," ADS_FORMAT(
         "rewarded_interstitial",
         R"({"image": "ads/r.png", "lines": {"en": ["r"]}, "duration_seconds": 2, "reward": {"type": "spell", "amount": 1}, "early_close_note": {"en": 1}})") "}}",
     "formats.rewarded_interstitial: early_close_note.en must be a text", 3},
    {"{\"formats\": {" ADS_GOOD_BANNER "," ADS_FORMAT(
         "interstitial",
         R"({"image": "ads/i.png", "lines": {"en": ["i"]}, "duration_seconds": 2, "frames": 0})") "," ADS_GOOD_REWARDED
                                                                                                  "," ADS_GOOD_RI "}}",
     "formats.interstitial: frames must be a whole number from 1 to 256", 3},
    {"{\"formats\": {" ADS_GOOD_BANNER "," ADS_GOOD_INTER "," ADS_FORMAT(
         "rewarded",
         R"({"image": "ads/r.png", "lines": {"en": ["r"]}, "duration_seconds": 2, "reward": {"type": "spell", "amount": 1}, "earned_note": []})") "," ADS_GOOD_RI
                                                                                                                                                  "}}",
     "formats.rewarded: earned_note must map languages to texts", 3},
    {"{\"currency_code\": \"euro\", \"formats\": {" ADS_GOOD_BANNER "," ADS_GOOD_INTER "," ADS_GOOD_REWARDED
     "," ADS_GOOD_RI "}}",
     "currency_code must be a three-letter code", 4},
    {"{\"formats\": {" ADS_FORMAT(
         "banner", R"({"image": "ads/b.png", "lines": {"en": ["b"]}, "paid_value": -1})") "," ADS_GOOD_INTER
                                                                                          "," ADS_GOOD_REWARDED
                                                                                          "," ADS_GOOD_RI "}}",
     "formats.banner: paid_value must be", 3},
};
struct HouseAdsBad : testing::TestWithParam<BadInventory> {};

// Parses from text, so no files are needed and the images named in the rows do not have to exist.
TEST_P(HouseAdsBad, NamesTheProblemAndLeavesTheFormatOut) {
    std::vector<std::string> issues;
    const HouseAds ads = HouseAds::parse(GetParam().json, issues);
    // Exactly one issue is required, so a mistake must not set off further complaints about the
    // same entry or its neighbours. On failure the first and last issues are printed, or nothing
    // if there were none.
    ASSERT_EQ(issues.size(), 1u) << (issues.empty() ? "" : issues[0] + " / " + issues.back());
    EXPECT_THAT(issues[0], testing::HasSubstr(GetParam().issue));
    int left = 0;
    // Adds 1 for each format found, as the comparison yields 0 or 1. Which format was dropped is
    // not checked here; the issue text names it.
    for (int f = 0; f < kAdFormatCount; ++f) left += ads.find(static_cast<AdFormat>(f)) != nullptr;
    EXPECT_EQ(left, GetParam().formats_left);
}
INSTANTIATE_TEST_SUITE_P(Cases, HouseAdsBad, testing::ValuesIn(kBadInventories));

// An unreadable file must come back as an issue and an empty inventory, not as an exception, and
// lookups in that inventory must still work and return null.
TEST(HouseAds, AMissingFileIsOneIssueAndNoInventory) {
    std::vector<std::string> issues;
    const HouseAds ads = HouseAds::load(test::data_dir() + std::string("/no-such-folder"), issues);
    // Guards the access to issues[0] on the next line.
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_THAT(issues[0], testing::HasSubstr("cannot be read"));
    EXPECT_FALSE(ads.find(AdFormat::banner));
}

}  // namespace
