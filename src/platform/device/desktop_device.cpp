#include "platform/device/desktop_device.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <unicode/udat.h>
#include <unicode/ustring.h>
#include <unicode/uvernum.h>

#include "runtime/core/late_library.h"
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

namespace {

// ICU is opened with dlopen the first time a date is shown, rather than linked: its libraries
// would otherwise load and relocate before the first frame of every launch. Its functions carry
// the version in their names (udat_open_72), as the headers spell them.
#define ORVANTHE_NAME_OF(x) #x
#define ORVANTHE_SPELLED(x) ORVANTHE_NAME_OF(x)

struct IcuDates {
    decltype(&udat_open) open = nullptr;
    decltype(&udat_format) format = nullptr;
    decltype(&udat_close) close = nullptr;
    decltype(&u_strToUTF8) to_utf8 = nullptr;
};

// The library, opened once for the run and kept; null when it cannot be loaded (logged once).
const IcuDates* icu_dates() {
    static IcuDates api;
    static bool usable = false;
    static std::once_flag once;
    std::call_once(once, [] {
        rt::LateLibrary library("libicui18n.so." ORVANTHE_SPELLED(U_ICU_VERSION_MAJOR_NUM));
        // u_strToUTF8 is in the common library, which the i18n one loads and dlsym searches.
        usable = library.bind(ORVANTHE_SPELLED(udat_open), api.open) &&
                 library.bind(ORVANTHE_SPELLED(udat_format), api.format) &&
                 library.bind(ORVANTHE_SPELLED(udat_close), api.close) &&
                 library.bind(ORVANTHE_SPELLED(u_strToUTF8), api.to_utf8);
        if (!usable) rt::log_error("[device] dates cannot be written: " + library.error());
    });
    return usable ? &api : nullptr;
}

}  // namespace

std::string format_long_date(std::time_t when, const std::string& culture) {
    const IcuDates* icu = icu_dates();
    if (!icu) return {};
    UErrorCode status = U_ZERO_ERROR;
    // The culture's long date style, no time, in the local time zone.
    UDateFormat* format =
        icu->open(UDAT_NONE, UDAT_LONG, culture.empty() ? "en" : culture.c_str(), nullptr, -1, nullptr, 0, &status);
    if (!format || U_FAILURE(status)) {
        if (format) icu->close(format);
        return {};
    }
    UChar text[128];
    const int32_t length = icu->format(format, static_cast<UDate>(when) * 1000.0, text, 128, nullptr, &status);
    icu->close(format);
    if (U_FAILURE(status) || length <= 0 || length >= 128) return {};
    char utf8[512];
    int32_t bytes = 0;
    icu->to_utf8(utf8, sizeof utf8, &bytes, text, length, &status);
    if (U_FAILURE(status) || bytes < 0 || bytes >= static_cast<int32_t>(sizeof utf8)) return {};
    return std::string(utf8, static_cast<std::size_t>(bytes));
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
