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
    auto get = [&](const char* name) -> std::string {
        const char* v = getenv_fn ? getenv_fn(name) : std::getenv(name);
        return v ? v : "";
    };
    // The locale is the first of these that is set, as POSIX has it: LC_ALL overrides the rest.
    std::string locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = get(name);
        if (!locale.empty()) break;
    }
    // "C" and "POSIX" mean the untranslated program, whatever LANGUAGE asks for (gettext ignores
    // LANGUAGE then too).
    const std::string id = locale.substr(0, locale.find_first_of(".@"));
    if (id == "C" || id == "POSIX") return {};
    // Otherwise LANGUAGE's first entry comes first, as in gettext.
    if (SystemLocale l = parse_locale(get("LANGUAGE")); !l.language.empty()) return l;
    return parse_locale(locale);
}

}  // namespace platform
