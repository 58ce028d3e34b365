/*
 * Builds the settings in two layers, built-in defaults and then environment values over them, and
 * finds the ones that apply to an engine. settings() prefers the Settings service; without it, it
 * falls back to plain defaults, which do not look at the environment.
 */
#include "platform/settings.h"

#include <cstdlib>
#include <filesystem>
#include <map>

#include "runtime/engine/engine.h"

namespace platform {

Settings Settings::defaults(const std::string& assets_dir) {
    Settings s;
    // The consent endpoint has no built-in host: without one the check fails, and a failed check
    // shows the consent screen.
    s.consent_host = "";
    std::error_code ec;
    // The error-code overload reports a failure through `ec` instead of throwing.
    std::filesystem::path page =
        std::filesystem::absolute(std::filesystem::path(assets_dir) / "privacy" / "index.html", ec);
    // Normalising works on the text alone: "/app/./assets/privacy/index.html" becomes
    // "/app/assets/privacy/index.html".
    s.privacy_url = "file://" + page.lexically_normal().string();
    // The offline ad network's own test units.
    s.ad_unit_banner = "orvanthe-offline/banner";
    s.ad_unit_interstitial = "orvanthe-offline/interstitial";
    s.ad_unit_rewarded = "orvanthe-offline/rewarded";
    s.ad_unit_rewarded_interstitial = "orvanthe-offline/rewarded-interstitial";
    s.test_device_id = "4FD58C0D36AA89EC854554A4CD9E596B";
    s.ads = "";
    return s;
}

Settings Settings::from_environment(const std::string& assets_dir,
                                    const std::function<const char*(const char*)>& getenv_fn) {
    // An empty std::function would throw when called, so the real environment takes its place.
    auto get = getenv_fn ? getenv_fn : [](const char* name) -> const char* { return std::getenv(name); };
    Settings s = defaults(assets_dir);
    auto take = [&](const char* name, std::string& field) {
        if (const char* v = get(name); v && *v) field = v;
    };
    take("ORVANTHE_CONSENT_HOST", s.consent_host);
    take("ORVANTHE_PRIVACY_URL", s.privacy_url);
    take("ORVANTHE_AD_UNIT_BANNER", s.ad_unit_banner);
    take("ORVANTHE_AD_UNIT_INTERSTITIAL", s.ad_unit_interstitial);
    take("ORVANTHE_AD_UNIT_REWARDED", s.ad_unit_rewarded);
    take("ORVANTHE_AD_UNIT_REWARDED_INTERSTITIAL", s.ad_unit_rewarded_interstitial);
    take("ORVANTHE_TEST_DEVICE_ID", s.test_device_id);
    take("ORVANTHE_ADS", s.ads);
    return s;
}

const Settings& settings(rt::Engine& engine) {
    // The reference belongs to the provided service, so it is valid only as long as that object.
    if (const auto* provided = engine.services().find<Settings>()) return *provided;
    // Main thread only, as every reader of settings is.
    static std::map<std::string, Settings> defaults_by_assets;
    // Built once for each assets folder. Map entries do not move when others are added, so
    // references returned earlier stay valid.
    auto it = defaults_by_assets.find(engine.assets_dir());
    if (it == defaults_by_assets.end())
        it = defaults_by_assets.emplace(engine.assets_dir(), Settings::defaults(engine.assets_dir())).first;
    return it->second;
}

}  // namespace platform
