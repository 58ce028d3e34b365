#pragma once
// The four ad formats the offline network serves, and their names in settings, house-ad data and
// the request record.

#include <optional>
#include <string_view>

namespace platform::ads {

enum class AdFormat { banner, interstitial, rewarded, rewarded_interstitial };
inline constexpr int kAdFormatCount = 4;

/// "banner", "interstitial", "rewarded", "rewarded_interstitial".
constexpr std::string_view to_string(AdFormat format) {
    switch (format) {
        case AdFormat::banner: return "banner";
        case AdFormat::interstitial: return "interstitial";
        case AdFormat::rewarded: return "rewarded";
        case AdFormat::rewarded_interstitial: return "rewarded_interstitial";
    }
    return "?";
}

/// The format of that name, or none.
constexpr std::optional<AdFormat> format_from_string(std::string_view name) {
    for (int i = 0; i < kAdFormatCount; ++i) {
        auto f = static_cast<AdFormat>(i);
        if (to_string(f) == name) return f;
    }
    return std::nullopt;
}

/// True for the formats that grant a reward.
constexpr bool is_rewarded(AdFormat format) {
    return format == AdFormat::rewarded || format == AdFormat::rewarded_interstitial;
}

}  // namespace platform::ads
