#pragma once
// The device services of the browser build (the page, and headless runs under node).
//
// The language and culture come from the page's `lang` setting (the --lang option) when given,
// else from the browser's `navigator.languages` (the first entry), else, where there is no
// navigator (node), from the environment as on the desktop. Long dates are the browser's
// `Intl.DateTimeFormat` long style for the culture, in local time, of the real clock or of the
// fixed time given with --now. Web pages open in a new tab (https: and http: only); the page
// installs the handlers for screen sleep (the Wake Lock API) and screen captures (a PNG download).
//
// It shares the desktop device's base, so the app sets it up the same way.

#include <ctime>
#include <optional>
#include <string>

#include "platform/device/local_device.h"

namespace platform {

/// `override_locale` when not empty, else the browser's first language ("es-ES" -> es, es_ES),
/// else the environment (node has no navigator).
SystemLocale resolve_browser_locale(const std::string& override_locale);

class WebDevice : public LocalDevice {
public:
    /// `open_in_browser` false (headless runs) only logs the addresses it is asked to open.
    WebDevice(rt::Engine& engine, SystemLocale locale, std::optional<std::time_t> fixed_now, bool open_in_browser);

    void open_url(const std::string& url) override;
    /// The browser downloads the file under that name.
    std::optional<std::string> save_document(const std::string& file_name, const std::string& content) override;

private:
    bool open_in_browser_;
};

}  // namespace platform
