#include "platform/device/device_services.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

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
    void open_url(const std::string& url) override { rt::log("[device] open " + rt::escape_for_log(url)); }
    void quit() override {}
    void set_screen_sleep(bool) override {}
    void request_screen_capture(const std::string& file_name) override {
        rt::log("[device] screen capture \"" + rt::escape_for_log(file_name) + "\" requested");
    }
};

}  // namespace

bool is_openable_url(const std::string& url) {
    // The bytes are taken as unsigned so that those of UTF-8 text, 0x80 and above, do not count as
    // negative and fall under 0x20.
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return false;
    for (const char* scheme : {"https://", "http://", "file://"})
        if (url.rfind(scheme, 0) == 0 && url.size() > std::char_traits<char>::length(scheme)) return true;
    return false;
}

std::optional<std::time_t> parse_local_time(const std::string& text) {
    // Exactly YYYY-MM-DD, YYYY-MM-DDTHH:MM or YYYY-MM-DDTHH:MM:SS, every field its full width,
    // and a date that exists: mktime would quietly turn 2023-02-29 into 1 March.
    static constexpr std::string_view shape = "dddd-dd-ddTdd:dd:dd";
    // These are the lengths of the three accepted forms, each a prefix of shape. The check also
    // keeps shape[i] within its 19 characters in the loop below.
    if (text.size() != 10 && text.size() != 16 && text.size() != 19) return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (shape[i] == 'd' ? !digit : text[i] != shape[i]) return std::nullopt;
    }
    // Stops at the end of the text, so a field that is not there reads as 0: "2026-12-23" gives
    // 00:00:00, and "2026-12-23T10:00" gives 0 seconds.
    auto number = [&](std::size_t at, std::size_t width) {
        int v = 0;
        for (std::size_t i = at; i < at + width && i < text.size(); ++i) v = v * 10 + (text[i] - '0');
        return v;
    };
    const int y = number(0, 4), mo = number(5, 2), d = number(8, 2);
    const int h = number(11, 2), mi = number(14, 2), sec = number(17, 2);
    static constexpr int month_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // By this rule 2000 is a leap year and 1900 is not.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // Must come before the table lookup: month 13 would read past the twelve entries.
    if (mo < 1 || mo > 12) return std::nullopt;
    const int days = month_days[mo - 1] + (mo == 2 && leap ? 1 : 0);
    if (d < 1 || d > days || h > 23 || mi > 59 || sec > 59) return std::nullopt;
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0, so 2026-12 is stored as 126 and 11.
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = sec;
    // A negative value lets mktime work out whether summer time applies on that date; 0 would
    // shift summer times in zones that have it.
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    return t;
}

void DeviceServices::copy_text(const std::string& text) { rt::log("[device] copy to the clipboard:\n" + text); }

namespace {

// A slash would lead to another folder, and a NUL would cut the path short once it is passed on as
// a C string.
bool plain_file_name(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

}  // namespace

std::optional<std::string> DeviceServices::save_document(const std::string& file_name, const std::string& content) {
    if (documents_folder_.empty() || !plain_file_name(file_name)) {
        rt::log_warning("[device] nowhere to save " + file_name);
        return std::nullopt;
    }
    const std::string path = (std::filesystem::path(documents_folder_) / file_name).string();
    // A temporary file of its own beside the target, synced, then renamed over it: a crash
    // leaves the old file or the new one, never half of one.
    const std::string temporary = path + ".tmp-" + std::to_string(::getpid());
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    // write may take only part of the data, so at moves on by what was accepted, and an
    // interrupted call is repeated from the same place. Empty content skips the loop and still
    // produces an empty file.
    for (std::size_t at = 0; ok && at < content.size();) {
        ssize_t n = ::write(fd, content.data() + at, content.size() - at);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) at += static_cast<std::size_t>(n);
    }
    // The message is taken now because close and unlink below may change errno.
    std::string error = ok ? "" : std::strerror(errno);
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        error = std::strerror(errno);
    }
    if (fd >= 0) ::close(fd);
    // Both names are in one folder, which lets rename replace the target in a single step. It runs
    // only after the sync and close, so a failed write leaves the existing document alone.
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        error = std::strerror(errno);
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        rt::log_warning("[device] cannot save " + path + ": " + error);
        return std::nullopt;
    }
    return path;
}

bool DeviceServices::read_document(const std::string& file_name, std::string& content, std::string& where) {
    where.clear();
    if (documents_folder_.empty() || !plain_file_name(file_name)) return false;
    where = (std::filesystem::path(documents_folder_) / file_name).string();
    std::ifstream in(where, std::ios::binary);
    // A file that cannot be opened leaves content as it was, while where already holds the path
    // that was tried.
    if (!in) return false;
    content.assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}

DeviceServices& device(rt::Engine& engine) {
    if (auto* d = engine.services().find<DeviceServices>()) return *d;
    static QuietDevice quiet;
    return quiet;
}

}  // namespace platform
