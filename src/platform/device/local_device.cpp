/*
 * Carries out device requests for the builds that derive from it, passing quit to the engine and
 * sleep, capture and copy requests to whichever handlers are installed. Without a handler, a
 * capture request is only logged and copying falls back to the base class. Dates are formatted
 * from now(), so they follow the fixed time when one is given.
 */
#include "platform/device/local_device.h"

#include "runtime/core/log.h"
#include "runtime/engine/engine.h"

namespace platform {

LocalDevice::LocalDevice(rt::Engine& engine, SystemLocale locale, std::optional<std::time_t> fixed_now)
    : engine_(engine), locale_(std::move(locale)), fixed_now_(fixed_now) {}

std::time_t LocalDevice::now() const {
    // A fixed --now moves with scene time, so a long run crosses midnight as a real one would.
    return fixed_now_ ? *fixed_now_ + static_cast<std::time_t>(engine_.clock().time()) : std::time(nullptr);
}

std::string LocalDevice::long_date_now() const { return format_long_date(now(), ui_culture()); }

void LocalDevice::copy_text(const std::string& text) {
    if (clipboard_) {
        clipboard_(text);
    } else {
        DeviceServices::copy_text(text);
    }
}

void LocalDevice::quit() { engine_.request_quit(); }

void LocalDevice::set_screen_sleep(bool allowed) {
    // Stored before the handler runs, so screen_sleep_allowed() reports the last request even when
    // no handler is set.
    sleep_allowed_ = allowed;
    if (sleep_) sleep_(allowed);
}

void LocalDevice::request_screen_capture(const std::string& file_name) {
    if (capture_) {
        capture_(file_name);
        return;
    }
    rt::log("[device] screen capture \"" + rt::escape_for_log(file_name) +
            "\" requested (no window to capture in a headless run)");
}

}  // namespace platform
