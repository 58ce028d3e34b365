#include "platform/device/desktop_device.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "runtime/core/log.h"
#include "runtime/engine/engine.h"

extern char** environ;

namespace platform {
namespace {

bool has_executable_on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::stringstream ss(path);
    std::string dir;
    while (std::getline(ss, dir, ':')) {
        if (dir.empty()) continue;
        std::filesystem::path p = std::filesystem::path(dir) / name;
        if (::access(p.c_str(), X_OK) == 0) return true;
    }
    return false;
}

// Starts `xdg-open url` without a shell, in a session of its own, and reaps it on a detached
// thread so the app never waits on the browser and leaves no zombie behind. Spawning from the
// parent (not from a forked child) is safe with the audio and ad threads running.
void spawn_opener(const std::string& url) {
    posix_spawnattr_t attr;
    if (posix_spawnattr_init(&attr) != 0) return;
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    pid_t pid;
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        rt::log("[device] could not start xdg-open; the address is " + rt::escape_for_log(url));
        return;
    }
    std::thread([pid] {
        int status;
        ::waitpid(pid, &status, 0);
    }).detach();
}

}  // namespace

bool is_openable_url(const std::string& url) {
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return false;
    for (const char* scheme : {"https://", "http://", "file://"})
        if (url.rfind(scheme, 0) == 0 && url.size() > std::char_traits<char>::length(scheme)) return true;
    return false;
}

std::string format_long_date(std::time_t when, const std::string& culture) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale(culture.empty() ? "en" : culture.c_str());
    std::unique_ptr<icu::DateFormat> fmt(icu::DateFormat::createDateInstance(icu::DateFormat::kLong, locale));
    if (!fmt) return {};
    icu::UnicodeString out;
    fmt->format(static_cast<UDate>(when) * 1000.0, out);
    (void)status;
    std::string utf8;
    out.toUTF8String(utf8);
    return utf8;
}

std::optional<std::time_t> parse_local_time(const std::string& text) {
    // Exactly YYYY-MM-DD, YYYY-MM-DDTHH:MM or YYYY-MM-DDTHH:MM:SS, every field its full width,
    // and a date that exists: mktime would quietly turn 2023-02-29 into 1 March.
    static constexpr std::string_view shape = "dddd-dd-ddTdd:dd:dd";
    if (text.size() != 10 && text.size() != 16 && text.size() != 19) return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (shape[i] == 'd' ? !digit : text[i] != shape[i]) return std::nullopt;
    }
    auto number = [&](std::size_t at, std::size_t width) {
        int v = 0;
        for (std::size_t i = at; i < at + width && i < text.size(); ++i) v = v * 10 + (text[i] - '0');
        return v;
    };
    const int y = number(0, 4), mo = number(5, 2), d = number(8, 2);
    const int h = number(11, 2), mi = number(14, 2), sec = number(17, 2);
    static constexpr int month_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (mo < 1 || mo > 12) return std::nullopt;
    const int days = month_days[mo - 1] + (mo == 2 && leap ? 1 : 0);
    if (d < 1 || d > days || h > 23 || mi > 59 || sec > 59) return std::nullopt;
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

DesktopDevice::DesktopDevice(rt::Engine& engine, SystemLocale locale, std::optional<std::time_t> fixed_now,
                             bool launch_browser)
    : engine_(engine), locale_(std::move(locale)), fixed_now_(fixed_now), launch_browser_(launch_browser) {}

std::time_t DesktopDevice::now() const {
    // A fixed --now moves with scene time, so a long run crosses midnight as a real one would.
    return fixed_now_ ? *fixed_now_ + static_cast<std::time_t>(engine_.clock().time()) : std::time(nullptr);
}

std::string DesktopDevice::long_date_now() const { return format_long_date(now(), ui_culture()); }

void DesktopDevice::copy_text(const std::string& text) {
    if (clipboard_) {
        clipboard_(text);
    } else {
        DeviceServices::copy_text(text);
    }
}

void DesktopDevice::open_url(const std::string& url) {
    if (!is_openable_url(url)) {
        rt::log_error("[device] refused to open \"" + rt::escape_for_log(url) + "\": only https:, http: and file: addresses open");
        return;
    }
    opened_.push_back(url);
    if (!launch_browser_) {
        rt::log("[device] open " + rt::escape_for_log(url));
        return;
    }
    // SDL and most toolkits report success even with no opener installed; look for it first.
    if (!has_executable_on_path("xdg-open")) {
        rt::log("[device] no web browser opener (xdg-open) found; the address is " + rt::escape_for_log(url));
        return;
    }
    spawn_opener(url);
}

void DesktopDevice::quit() { engine_.request_quit(); }

void DesktopDevice::set_screen_sleep(bool allowed) {
    sleep_allowed_ = allowed;
    if (sleep_) sleep_(allowed);
}

void DesktopDevice::request_screen_capture(const std::string& file_name) {
    if (capture_) {
        capture_(file_name);
        return;
    }
    rt::log("[device] screen capture \"" + rt::escape_for_log(file_name) + "\" requested (no window to capture in a headless run)");
}

}  // namespace platform
