#pragma once
// The device services of the desktop program and of headless runs.
//
// Language and culture come from --lang or the environment (resolved once at start). The long
// date is ICU's long date style for the culture, in local time, of the real clock or of the
// fixed time given with --now. Web pages open through xdg-open (no shell involved) in windowed
// runs; headless runs, and machines without an opener, only log the address. The front-end
// installs the handlers for screen sleep and screen captures.

#include <ctime>
#include <optional>
#include <string>

#include "platform/device/local_device.h"

namespace platform {

class DesktopDevice : public LocalDevice {
public:
    DesktopDevice(rt::Engine& engine, SystemLocale locale, std::optional<std::time_t> fixed_now, bool launch_browser);

    void open_url(const std::string& url) override;

private:
    bool launch_browser_;
};

}  // namespace platform
