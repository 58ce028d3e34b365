#include "platform/device/device_services.h"

#include <cstdio>

#include "runtime/core/log.h"
#include "runtime/engine/engine.h"

namespace platform {
namespace {

// Stands in when no device was provided (a bare test engine): English, no date, nothing opens.
class QuietDevice : public DeviceServices {
public:
    std::string system_language() const override { return {}; }
    std::string ui_culture() const override { return "en"; }
    std::string long_date_now() const override { return {}; }
    void open_url(const std::string& url) override { rt::log("[device] open " + url); }
    void quit() override {}
    void set_screen_sleep(bool) override {}
    void request_screen_capture(const std::string& file_name) override {
        rt::log("[device] screen capture \"" + file_name + "\" requested");
    }
};

}  // namespace

bool is_openable_url(const std::string& url) {
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return false;
    for (const char* scheme : {"https://", "http://", "file://"})
        if (url.rfind(scheme, 0) == 0 && url.size() > std::char_traits<char>::length(scheme)) return true;
    return false;
}

std::optional<std::time_t> parse_local_time(const std::string& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, used = 0;
    bool ok = false;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &sec, &used) == 6) {
        ok = static_cast<std::size_t>(used) == text.size();
    } else if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d%n", &y, &mo, &d, &h, &mi, &used) == 5) {
        ok = static_cast<std::size_t>(used) == text.size();
    } else if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &used) == 3) {
        ok = static_cast<std::size_t>(used) == text.size();
    }
    if (!ok || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || sec > 60) return std::nullopt;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = sec;
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    return t;
}

DeviceServices& device(rt::Engine& engine) {
    if (auto* d = engine.services().find<DeviceServices>()) return *d;
    static QuietDevice quiet;
    return quiet;
}

}  // namespace platform
