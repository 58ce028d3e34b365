#pragma once
// What the desktop's device and the browser's device share: the language and culture resolved at
// start, the real clock or the fixed time given with --now and its long date, quitting, and the
// handlers for screen sleep, screen captures and the clipboard that the window layer installs. Each build's
// device (desktop_device.h, web_device.h) adds how a web page opens.

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/device_services.h"
#include "platform/device/system_locale.h"

namespace platform {

class LocalDevice : public DeviceServices {
public:
    LocalDevice(rt::Engine& engine, SystemLocale locale, std::optional<std::time_t> fixed_now);

    std::string system_language() const override { return locale_.language; }
    std::string ui_culture() const override { return locale_.culture.empty() ? "en" : locale_.culture; }
    std::string long_date_now() const override;
    void quit() override;
    void set_screen_sleep(bool allowed) override;
    void request_screen_capture(const std::string& file_name) override;
    /// The real clock, or the --now time moving on with scene time.
    std::time_t now() const override;
    /// Through the front-end's clipboard handler when one is set; else only logged.
    void copy_text(const std::string& text) override;

    void set_capture_handler(std::function<void(const std::string&)> handler) { capture_ = std::move(handler); }
    void set_screen_sleep_handler(std::function<void(bool)> handler) { sleep_ = std::move(handler); }
    void set_clipboard_handler(std::function<void(const std::string&)> handler) { clipboard_ = std::move(handler); }

    /// Addresses accepted by `open_url`, in order (what a test or the runner can check).
    const std::vector<std::string>& opened_urls() const { return opened_; }
    bool screen_sleep_allowed() const { return sleep_allowed_; }

protected:
    /// Notes an address that `open_url` accepted.
    void record_opened(const std::string& url) { opened_.push_back(url); }

private:
    rt::Engine& engine_;
    SystemLocale locale_;
    std::optional<std::time_t> fixed_now_;
    std::function<void(const std::string&)> capture_;
    std::function<void(bool)> sleep_;
    std::function<void(const std::string&)> clipboard_;
    std::vector<std::string> opened_;
    bool sleep_allowed_ = true;
};

}  // namespace platform
