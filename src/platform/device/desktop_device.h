#pragma once
// The device services of the desktop program and of headless runs.
//
// Language and culture come from --lang or the environment (resolved once at start). The long
// date is ICU's long date style for the culture, in local time, of the real clock or of the
// fixed time given with --now. Web pages open through xdg-open (no shell involved) in windowed
// runs; headless runs, and machines without an opener, only log the address. The front-end
// installs the handlers for screen sleep and screen captures.

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/device_services.h"
#include "platform/device/system_locale.h"

namespace platform {

class DesktopDevice : public DeviceServices {
public:
    DesktopDevice(rt::Engine& engine, SystemLocale locale, std::optional<std::time_t> fixed_now, bool launch_browser);

    std::string system_language() const override { return locale_.language; }
    std::string ui_culture() const override { return locale_.culture.empty() ? "en" : locale_.culture; }
    std::string long_date_now() const override;
    void open_url(const std::string& url) override;
    void quit() override;
    void set_screen_sleep(bool allowed) override;
    void request_screen_capture(const std::string& file_name) override;

    void set_capture_handler(std::function<void(const std::string&)> handler) { capture_ = std::move(handler); }
    void set_screen_sleep_handler(std::function<void(bool)> handler) { sleep_ = std::move(handler); }

    /// Addresses accepted by `open_url`, in order (what a test or the runner can check).
    const std::vector<std::string>& opened_urls() const { return opened_; }
    bool screen_sleep_allowed() const { return sleep_allowed_; }

private:
    rt::Engine& engine_;
    SystemLocale locale_;
    std::optional<std::time_t> fixed_now_;
    bool launch_browser_;
    std::function<void(const std::string&)> capture_;
    std::function<void(bool)> sleep_;
    std::vector<std::string> opened_;
    bool sleep_allowed_ = true;
};

}  // namespace platform
