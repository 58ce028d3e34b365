#pragma once
// The offline network's inventory: the app's own house ads, one per format, read from
// `assets/ads/house_ads.json`:
//
//   { "currency_code": "EUR",
//     "formats": {
//       "banner":       { "image": "ads/banner.png", "lines": {"en": [...], "es": [...]},
//                         "paid_value": 1200 },
//       "interstitial": { "image": "ads/interstitial.png", "lines": {...},
//                         "duration_seconds": 4, "close_after_seconds": 1, "paid_value": 8000 },
//       "rewarded":     { "image": "ads/rewarded.png", "lines": {...}, "duration_seconds": 6,
//                         "reward": {"type": "spell", "amount": 1}, "paid_value": 15000,
//                         "early_close_note": {"en": "...", "es": "..."} },
//       "rewarded_interstitial": { ... as rewarded ... } } }
//
// `lines` holds, per language code, the texts shown with the image (one per show, in turn);
// "en" is required and used for any language without its own list. `duration_seconds` is how
// long a full-screen ad runs: a rewarded format closed after it has passed grants its reward as
// it closes, and headless runs close every full-screen ad then. `close_after_seconds` (interstitial only) is
// when its close control appears. `paid_value` is what one impression earns, in millionths of
// the currency. `early_close_note` (rewarded formats, optional) is what the countdown says about
// closing before its end, per language with English as the fallback; an inventory gives it only
// where an early close really loses the reward. `earned_note` (optional) is what it says once it
// has run out (closing now brings the reward). `frames` (full-screen formats, default 1) makes
// the image a strip of that many frames side by side, played at `frames_per_second` (default 8)
// in a loop. A format that is missing or broken has no ad: its loads fail.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/ad_format.h"
#include "platform/ads/ad_sdk.h"

namespace platform::ads {

struct HouseAd {
    std::string image;
    std::map<std::string, std::vector<std::string>> lines;  // language -> lines; "en" always
    double duration_seconds = 0;
    double close_after_seconds = 0;
    Reward reward;
    std::int64_t paid_value = 0;

    std::map<std::string, std::string> early_close_note;  // language -> text; may be empty
    std::map<std::string, std::string> earned_note;       // language -> text; may be empty
    int frames = 1;
    double frames_per_second = 8.0;

    /// The `index`-th line (modulo the count) in `language`, else in English.
    const std::string& line(const std::string& language, std::size_t index) const;
    /// The early-close note in `language`, else in English, else empty.
    std::string note(const std::string& language) const;
    /// The note for a countdown that has run out, in `language`, else in English, else empty.
    std::string earned(const std::string& language) const;
    /// The frame of the image strip to show `seconds` after the ad opened.
    int frame_at(double seconds) const;
};

// NOLINTNEXTLINE(bugprone-reserved-identifier): the name is in the compiler's own copy of the array
struct HouseAds {
    std::string currency_code = "EUR";
    std::optional<HouseAd> formats[kAdFormatCount];

    const HouseAd* find(AdFormat f) const {
        const auto& a = formats[static_cast<int>(f)];
        return a ? &*a : nullptr;
    }

    /// Reads the inventory from JSON text. Every problem is added to `issues` ("formats.rewarded:
    /// duration_seconds must be a number above 0"); formats with problems are left out.
    static HouseAds parse(const std::string& json_text, std::vector<std::string>& issues);
    /// Reads `<assets_dir>/ads/house_ads.json`; a missing or unreadable file is one issue.
    static HouseAds load(const std::string& assets_dir, std::vector<std::string>& issues);
};

}  // namespace platform::ads
