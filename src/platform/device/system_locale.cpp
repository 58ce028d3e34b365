#include "platform/device/system_locale.h"

#include <cctype>
#include <cstdlib>

namespace platform {

SystemLocale parse_locale(const std::string& text) {
    std::string first = text.substr(0, text.find(':'));
    // Drop the codeset and the modifier: "es_ES.UTF-8@euro" -> "es_ES".
    std::string id = first.substr(0, first.find_first_of(".@"));
    if (id.empty() || id == "C" || id == "POSIX") return {};
    std::string lang, region;
    std::size_t sep = id.find_first_of("_-");
    lang = id.substr(0, sep);
    if (sep != std::string::npos) region = id.substr(sep + 1);
    for (char c : lang)
        if (!std::isalpha(static_cast<unsigned char>(c))) return {};
    if (lang.size() < 2 || lang.size() > 3) return {};
    for (char& c : lang) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : region) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    SystemLocale out;
    out.language = lang;
    out.culture = region.empty() ? lang : lang + "_" + region;
    return out;
}

SystemLocale resolve_system_locale(const std::string& override_locale,
                                   const std::function<const char*(const char*)>& getenv_fn) {
    if (!override_locale.empty()) return parse_locale(override_locale);
    auto get = getenv_fn ? getenv_fn : [](const char* name) -> const char* { return std::getenv(name); };
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = get(name);
        if (v && *v) {
            SystemLocale l = parse_locale(v);
            // An empty or C entry in a variable means "not set here"; look further.
            if (!l.language.empty()) return l;
        }
    }
    return {};
}

}  // namespace platform
