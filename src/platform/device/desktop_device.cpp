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

DesktopDevice::DesktopDevice(rt::Engine& engine, SystemLocale locale, std::optional<std::time_t> fixed_now,
                             bool launch_browser)
    : LocalDevice(engine, std::move(locale), fixed_now), launch_browser_(launch_browser) {}

void DesktopDevice::open_url(const std::string& url) {
    if (!is_openable_url(url)) {
        rt::log_error("[device] refused to open \"" + rt::escape_for_log(url) +
                      "\": only https:, http: and file: addresses open");
        return;
    }
    record_opened(url);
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

}  // namespace platform
