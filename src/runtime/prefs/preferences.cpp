#include "runtime/prefs/preferences.h"

#include <cerrno>
#include <climits>
#include <cstdint>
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
    // A folder that cannot be made is the reason to give, not the temporary file's ENOENT.
    if (!dir.empty() && !fs::create_directories(dir, ec) && ec) {
        why = "cannot create the folder " + in_quotes(dir.string()) + ": " + ec.message();
        return false;
    }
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

// The names a damaged file is kept aside under, in the order they are tried: FILE.bad, then
// FILE.2.bad, FILE.3.bad..., as the journal numbers its copies.
std::string kept_name(const fs::path& target, int n) {
    return target.string() + (n == 1 ? std::string() : "." + std::to_string(n)) + ".bad";
}
constexpr int max_kept_copies = 1000;

// Writes `data` to `path` only if nothing is there yet (never over an earlier copy), synced.
// False with errno set on failure (EEXIST when the name is taken).
bool write_new_file(const std::string& path, std::string_view data) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::size_t written = 0;
    while (written < data.size()) {
        ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    const bool ok = written == data.size() && ::fsync(fd) == 0;
    const int error = errno;
    if (::close(fd) != 0 || !ok) {
        ::unlink(path.c_str());
        errno = ok ? EIO : error;
        return false;
    }
    return true;
}

// Copies the file `from` to the new file `path` (never over an earlier copy), synced: the
// damaged file may be far too large to hold in memory. False with errno set on failure.
bool copy_to_new_file(const fs::path& from, const std::string& path) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        errno = error;
        return false;
    }
    bool ok = true;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (ssize_t done = 0; ok && done < n;) {
            ssize_t w = ::write(out, buffer + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) ok = false;
            else done += w;
        }
        if (!ok) break;
    }
    if (ok && ::fsync(out) != 0) ok = false;
    const int error = errno;
    ::close(in);
    if (::close(out) != 0) ok = false;
    if (!ok) {
        ::unlink(path.c_str());
        errno = error ? error : EIO;
    }
    return ok;
}

// Keeps a damaged file aside under the first free name of `kept_name`: `text` when it was read
// whole, else the file at `target` itself (a hard link, or a copy where links are not had).
// An earlier copy is never overwritten. The name used goes to `kept`, the reason of a failure
// to `why`.
bool keep_aside(const fs::path& target, const std::string* text, std::string& kept, std::string& why) {
    for (int n = 1; n <= max_kept_copies; ++n) {
        const std::string name = kept_name(target, n);
        bool ok = false;
        if (text) {
            ok = write_new_file(name, *text);
        } else {
            ok = ::link(target.c_str(), name.c_str()) == 0;
            if (!ok && errno != EEXIST) ok = copy_to_new_file(target, name);
        }
        if (ok) {
            sync_folder(target.parent_path());
            kept = name;
            return true;
        }
        if (errno != EEXIST) {
            why = std::strerror(errno);
            return false;
        }
    }
    why = "there are " + std::to_string(max_kept_copies) + " kept copies already";
    return false;
}

// Reads all of `fd`, but no more than `limit` + 1 bytes (past the limit the file is refused
// anyway); false on a read error.
bool read_all(int fd, std::string& out, std::size_t limit) {
    char buffer[4096];
    while (out.size() <= limit) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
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
    if (fd >= 0 && ::fstat(fd, &st) == 0 && static_cast<std::uintmax_t>(st.st_size) > max_file_bytes) {
        // Far larger than any preferences file: not read at all, and kept aside like any other
        // file that holds no preferences.
        ::close(fd);
        remove_abandoned_temps(write_target(path_));
        state_ = FileState::unreadable;
        oversized_ = true;
        log_error("[prefs] " + in_quotes(path_) + " is larger than " + std::to_string(max_file_bytes / 1024) +
                  " KiB, which no preferences file comes near; starting with none, and the first change keeps "
                  "the file aside as " +
                  in_quotes(path_ + ".bad") + " (or a numbered copy beside earlier ones)");
        return;
    }
    if (fd < 0 || !read_all(fd, text, max_file_bytes)) {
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
    // A file that grew past the limit while it was read is not parsed either.
    const bool oversized = text.size() > max_file_bytes;
    try {
        if (!oversized) j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception&) {
        j = nlohmann::json();  // reported below with the other shapes that hold no preferences
    }
    if (!j.is_object()) {
        // Nothing in it can be trusted, but it is the user's: the first write keeps it aside.
        state_ = FileState::unreadable;
        oversized_ = oversized;
        if (!oversized) unreadable_text_ = std::move(text);
        log_error("[prefs] " + in_quotes(path_) + (oversized ? " is too large" : " holds no preferences object") +
                  "; starting with none, and the first change keeps the file aside as " + in_quotes(path_ + ".bad") +
                  " (or a numbered copy beside earlier ones)");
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
        std::string kept;
        if (!keep_aside(target, oversized_ ? nullptr : &unreadable_text_, kept, why)) {
            log_error("[prefs] cannot keep the unreadable " + in_quotes(path_) + " aside (" + why +
                      "); it is left as it is and the value is kept for this run only");
            return false;
        }
        log("[prefs] kept the unreadable " + in_quotes(path_) + " as " + in_quotes(kept));
        state_ = FileState::ok;
        oversized_ = false;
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

}  // namespace rt
