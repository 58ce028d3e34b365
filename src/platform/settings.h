#pragma once
// The app's settings: built-in defaults in this one place, each overridable by an environment
// variable. There is no configuration file. Every setting treats an empty value as unset, so
// `ORVANTHE_PRIVACY_URL=` keeps the shipped page. Code reads them through `settings(engine)`.
//
//   ORVANTHE_CONSENT_HOST    host of the consent-region endpoint, optionally with scheme and port
//                            ("http://127.0.0.1:8080"); https when no scheme is given; no default
//   ORVANTHE_PRIVACY_URL     the privacy-policy address; default: the page shipped in assets/
//   ORVANTHE_AD_UNIT_BANNER, ORVANTHE_AD_UNIT_INTERSTITIAL, ORVANTHE_AD_UNIT_REWARDED,
//   ORVANTHE_AD_UNIT_REWARDED_INTERSTITIAL   the four ad-unit identifiers
//   ORVANTHE_TEST_DEVICE_ID  32 hexadecimal digits
//   ORVANTHE_ADS             fill and failures of the offline ad network (same as --ads)

#include <functional>
#include <string>

namespace rt {
class Engine;
}

namespace platform {

struct Settings {
    std::string consent_host;
    std::string privacy_url;
    std::string ad_unit_banner;
    std::string ad_unit_interstitial;
    std::string ad_unit_rewarded;
    std::string ad_unit_rewarded_interstitial;
    std::string test_device_id;
    std::string ads;

    /// The defaults, with `assets_dir` used for the shipped privacy page.
    static Settings defaults(const std::string& assets_dir);
    /// The defaults overridden by the environment (`getenv` by default; tests pass their own).
    /// A variable that is unset or empty leaves its default.
    static Settings from_environment(const std::string& assets_dir,
                                     const std::function<const char*(const char*)>& getenv_fn = {});
};

/// The settings the app provides to `engine` (the `Settings` service); the defaults for the
/// engine's assets folder when none is provided (a bare test engine).
const Settings& settings(rt::Engine& engine);

}  // namespace platform
