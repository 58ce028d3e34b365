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
// It has the desktop device's shape, so the app sets it up the same way.

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/device_services.h"
#include "platform/device/system_locale.h"

namespace platform {

/// `override_locale` when not empty, else the browser's first language ("es-ES" -> es, es_ES),
/// else the environment (node has no navigator).
SystemLocale resolve_browser_locale(const std::string& override_locale);

class WebDevice : public DeviceServices {
public:
    /// `open_in_browser` false (headless runs) only logs the addresses it is asked to open.
    WebDevice(rt::Engine& engine, SystemLocale locale, std::optional<std::time_t> fixed_now, bool open_in_browser);

    std::string system_language() const override { return locale_.language; }
    std::string ui_culture() const override { return locale_.culture.empty() ? "en" : locale_.culture; }
    std::string long_date_now() const override;
    void open_url(const std::string& url) override;
    void quit() override;
    void set_screen_sleep(bool allowed) override;
    void request_screen_capture(const std::string& file_name) override;

    void set_capture_handler(std::function<void(const std::string&)> handler) { capture_ = std::move(handler); }
    void set_screen_sleep_handler(std::function<void(bool)> handler) { sleep_ = std::move(handler); }

    /// Addresses accepted by `open_url`, in order.
    const std::vector<std::string>& opened_urls() const { return opened_; }
    bool screen_sleep_allowed() const { return sleep_allowed_; }

private:
    rt::Engine& engine_;
    SystemLocale locale_;
    std::optional<std::time_t> fixed_now_;
    bool open_in_browser_;
    std::function<void(const std::string&)> capture_;
    std::function<void(bool)> sleep_;
    std::vector<std::string> opened_;
    bool sleep_allowed_ = true;
};

}  // namespace platform
