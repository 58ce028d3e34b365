#include "runtime/prefs/preferences.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "runtime/core/json_numbers.h"
#include "runtime/core/json_text.h"
#include "runtime/core/log.h"

namespace rt {
namespace {

namespace fs = std::filesystem;

std::string in_quotes(const std::string& path) { return "\"" + escape_for_log(path) + "\""; }

// The file a write lands in: `path` itself, or the end of its chain of symbolic links, so that
// a linked preferences file stays a link and its target is updated.
fs::path write_target(const fs::path& path) {
    fs::path p = path;
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(p, ec))) return p;
        fs::path next = fs::read_symlink(p, ec);
        if (ec) return p;
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    return p;
}

// Temporary files are named ".NAME.PID.XXXXXX" beside the file, one per writer.
std::string temp_prefix(const fs::path& target) { return "." + target.filename().string() + "."; }

// Removes temporary files left by writers that were killed mid-write. A writer that is still
// running (another copy of the program) keeps its file: only the owner of a live process id
// can be writing through it.
void remove_abandoned_temps(const fs::path& target) {
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string prefix = temp_prefix(target);
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    while (dirent* e = ::readdir(d)) {
        std::string_view name = e->d_name;
        if (!name.starts_with(prefix)) continue;
        std::string_view rest = name.substr(prefix.size());
        const std::size_t dot = rest.find('.');
        if (dot == std::string_view::npos || dot == 0 || rest.size() - dot != 7) continue;
        long pid = 0;
        bool digits = true;
        for (char c : rest.substr(0, dot)) {
            if (c < '0' || c > '9' || pid > INT_MAX / 10) {
                digits = false;
                break;
            }
            pid = pid * 10 + (c - '0');
        }
        if (!digits || pid <= 0) continue;
        if (pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        ::unlink((dir / std::string(name)).c_str());
    }
    ::closedir(d);
}

void sync_folder(const fs::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Writes `data` to `target` so that a reader sees either the old file or the new one, whole, and
// two writers never share a temporary file: a temporary file of this writer's own beside the
// target, with the target's mode when it exists, synced, renamed over it, then the folder synced
// so the rename itself survives a crash. `why` says what failed.
bool replace_file(const fs::path& target, const std::string& data, std::string& why) {
    std::error_code ec;
    const fs::path dir = target.parent_path();
    if (!dir.empty()) fs::create_directories(dir, ec);
    std::string temp = (dir / (temp_prefix(target) + std::to_string(::getpid()) + ".XXXXXX")).string();
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    auto fail = [&] {
        why = std::strerror(errno);
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    };
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && ::fchmod(fd, old.st_mode & 07777) != 0) return fail();
    std::size_t written = 0;
    while (written < data.size()) {
        ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail();
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) return fail();
    if (::close(fd) != 0) {
        why = std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        why = std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    sync_folder(dir);
    return true;
}

// Reads all of `fd`; false on a read error.
bool read_all(int fd, std::string& out) {
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        out.append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace

Preferences::Preferences(std::string path) : path_(std::move(path)) {
    if (path_.empty()) return;
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) {
        if (errno == ENOENT) {
            // No file yet: nothing stored. Writers killed before their rename may have left
            // their temporary files here.
            remove_abandoned_temps(write_target(path_));
            return;
        }
        state_ = FileState::refused;
        log_error("[prefs] cannot reach " + in_quotes(path_) + " (" + std::strerror(errno) +
                  "); it is left as it is and preferences last for this run only");
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        state_ = FileState::refused;
        log_error("[prefs] " + in_quotes(path_) +
                  " is not a regular file; it is left as it is and preferences last for this run only");
        return;
    }
    int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    std::string text;
    if (fd < 0 || !read_all(fd, text)) {
        const int error = errno;
        if (fd >= 0) ::close(fd);
        state_ = FileState::refused;
        log_error("[prefs] cannot read " + in_quotes(path_) + " (" + std::strerror(error) +
                  "); it is left as it is and preferences last for this run only");
        return;
    }
    ::close(fd);
    remove_abandoned_temps(write_target(path_));

    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception&) {
        j = nlohmann::json();  // reported below with the other shapes that hold no preferences
    }
    if (!j.is_object()) {
        // Nothing in it can be trusted, but it is the user's: the first write keeps it aside.
        state_ = FileState::unreadable;
        unreadable_text_ = std::move(text);
        log_error("[prefs] " + in_quotes(path_) +
                  " holds no preferences object; starting with none, and the first change keeps the file as " +
                  in_quotes(path_ + ".bad"));
        return;
    }
    std::string ignored;
    for (const auto& item : j.items()) {
        int value = 0;
        if (int_value(item.value(), value)) {
            values_[item.key()] = value;
        } else {
            ignored += (ignored.empty() ? "\"" : ", \"") + escape_for_log(item.key()) + "\"";
        }
    }
    if (!ignored.empty())
        log_error("[prefs] " + in_quotes(path_) + ": ignoring " + ignored + " (not a 32-bit integer)");
}

int Preferences::get(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

bool Preferences::has(std::string_view key) const { return values_.find(key) != values_.end(); }

bool Preferences::set(std::string_view key, int value) {
    values_[std::string(key)] = value;
    return write_file();
}

bool Preferences::write_file() {
    if (path_.empty()) return true;
    if (state_ == FileState::refused) return false;  // said once, when the file was opened
    const fs::path target = write_target(path_);
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        state_ = FileState::refused;
        log_error("[prefs] " + in_quotes(path_) +
                  " is not a regular file; it is left as it is and preferences last for this run only");
        return false;
    }
    std::string why;
    if (state_ == FileState::unreadable) {
        if (!replace_file(target.string() + ".bad", unreadable_text_, why)) {
            log_error("[prefs] cannot keep the unreadable " + in_quotes(path_) + " aside (" + why +
                      "); it is left as it is and the value is kept for this run only");
            return false;
        }
        state_ = FileState::ok;
        unreadable_text_.clear();
    }
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [k, v] : values_) j[k] = v;
    if (!replace_file(target, json_text(j) + "\n", why)) {
        log_error("[prefs] cannot write " + in_quotes(path_) + " (" + why + "); the value is kept for this run only");
        return false;
    }
    return true;
}

std::string Preferences::default_path() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path base;
    if (xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".config";
    } else {
        base = ".";
    }
    return (base / "orvanthe" / "prefs.json").string();
}

}  // namespace rt
