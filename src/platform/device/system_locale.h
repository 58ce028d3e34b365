#pragma once
// The system language and user-interface culture, resolved the way gettext does: the locale is
// the first of LC_ALL, LC_MESSAGES, LANG that is set; the first entry of LANGUAGE comes before
// it unless the locale is "C" or "POSIX", which mean no language.

#include <functional>
#include <string>

namespace platform {

struct SystemLocale {
    std::string language;  // "es", or "" when none is set
    std::string culture;   // ICU locale id "es_ES", "en", or "" when none is set
};

/// Parses one locale text ("es_ES.UTF-8@euro", "fr", "pt_BR:en") into language and culture.
SystemLocale parse_locale(const std::string& text);

/// `override_locale` (the --lang option) when not empty, else the environment.
SystemLocale resolve_system_locale(const std::string& override_locale,
                                   const std::function<const char*(const char*)>& getenv_fn = {});

}  // namespace platform
