#pragma once
// How the offline ad network behaves: which formats fill, which shows fail, how long answers
// take. Set by `--ads SETTINGS` or `ORVANTHE_ADS`, so that every fallback path of the ad
// controller can be run for real.
//
// Grammar: a comma-separated list of KEY=VALUE entries (spaces around them are ignored, later
// entries win, an empty text keeps every default):
//
//   banner | interstitial | rewarded | rewarded_interstitial = fill | fail
//                      whether a load of that format fills (default) or fails with no fill
//   all = fill | fail  the same for the four formats at once
//   interstitial_show | rewarded_show | rewarded_interstitial_show = ok | fail
//                      whether showing a loaded ad of that format works (default) or fails
//   inspector = ok | fail
//                      whether the ad inspector opens (default) or fails to
//   latency = MS       every answer takes exactly MS milliseconds of scene time (0..10000);
//                      by default answers take 50 to 200 ms, varying from request to request
//
//   e.g. "rewarded=fail,interstitial=fill,rewarded_show=fail"

#include <optional>
#include <string>
#include <vector>

#include "platform/ads/ad_format.h"

namespace platform::ads {

struct NetworkOptions {
    /// Load outcome per format, indexed by `AdFormat`.
    bool fills[kAdFormatCount] = {true, true, true, true};
    /// Show outcome per format (the banner's entry is unused: banners are not shown on request).
    bool shows[kAdFormatCount] = {true, true, true, true};
    bool inspector_opens = true;
    /// A fixed answer time in milliseconds, or none for the varying default.
    std::optional<int> latency_ms;

    bool fills_format(AdFormat f) const { return fills[static_cast<int>(f)]; }
    bool shows_format(AdFormat f) const { return shows[static_cast<int>(f)]; }

    /// Parses `text` by the grammar above. Entries that are wrong are skipped, each with a line
    /// in `errors` saying what was expected; the rest still apply.
    static NetworkOptions parse(const std::string& text, std::vector<std::string>* errors = nullptr);
};

}  // namespace platform::ads
