#include "runtime/prefs/preferences.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "runtime/core/log.h"
#include "runtime/core/json_text.h"

namespace rt {
namespace {

// Writes `data` to `path` so that a reader sees either the old file or the new one, whole:
// a temporary file beside it, synced to disk, then renamed over it.
bool replace_file(const std::string& path, const std::string& data) {
    std::error_code ec;
    std::filesystem::path target(path);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    std::string temp = path + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::size_t written = 0;
    while (written < data.size()) {
        ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n <= 0) {
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    bool ok = ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace

Preferences::Preferences(std::string path) : path_(std::move(path)) {
    if (path_.empty()) return;
    std::ifstream in(path_, std::ios::binary);
    if (!in) return;   // no file yet: nothing stored
    std::ostringstream ss;
    ss << in.rdbuf();
    try {
        nlohmann::json j = nlohmann::json::parse(ss.str());
        if (!j.is_object()) throw std::runtime_error("not an object");
        std::map<std::string, int, std::less<>> read;
        for (const auto& [key, value] : j.items()) {
            if (!value.is_number_integer()) throw std::runtime_error("\"" + key + "\" is not an integer");
            read[key] = value.get<int>();
        }
        values_ = std::move(read);
    } catch (const std::exception& e) {
        log_error("[prefs] " + path_ + " is unreadable (" + e.what() + "); starting with no preferences");
    }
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

bool Preferences::write_file() const {
    if (path_.empty()) return true;
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [k, v] : values_) j[k] = v;
    if (!replace_file(path_, json_text(j) + "\n")) {
        log_error("[prefs] cannot write " + path_ + "; the value is kept for this run only");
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
