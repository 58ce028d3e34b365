/*
 * Resolves the config or data folder to an absolute path and, as a separate step, makes it usable.
 * app_folder looks at the XDG variable, then HOME, then the user database, and app_file adds a
 * name to its result. Neither creates anything on disk, so a writer needs ensure_folder to have
 * succeeded first.
 */
#include "platform/device/app_folders.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace platform {
namespace {

bool is_absolute(const char* value) { return value && value[0] == '/'; }

// getpwuid_r puts the strings of the entry into buffer, so pw_dir is copied into a std::string
// before the buffer goes. A result of 0 with found still null means that the user has no entry.
std::optional<std::string> home_from_user_database() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return std::nullopt;
    if (!is_absolute(found->pw_dir)) return std::nullopt;
    return std::string(found->pw_dir);
}

std::string without_trailing_slashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

std::optional<std::string> app_folder(AppFolder which, const FolderSources& sources) {
    auto get = [&](const char* name) { return sources.getenv ? sources.getenv(name) : std::getenv(name); };
    const bool config = which == AppFolder::config;
    if (const char* xdg = get(config ? "XDG_CONFIG_HOME" : "XDG_DATA_HOME"); is_absolute(xdg))
        return without_trailing_slashes(xdg) + "/orvanthe";
    std::optional<std::string> home;
    if (const char* h = get("HOME"); is_absolute(h)) {
        home = h;
    } else {
        home = sources.user_home ? sources.user_home() : home_from_user_database();
        // An injected source may return a relative path, so its answer passes the same test as
        // HOME.
        if (home && !is_absolute(home->c_str())) home.reset();
    }
    if (!home) return std::nullopt;
    std::string base = without_trailing_slashes(*home);
    // A home of "/" becomes empty, which gives "/.config/orvanthe" and not "//.config/orvanthe".
    if (base == "/") base.clear();
    return base + (config ? "/.config" : "/.local/share") + "/orvanthe";
}

std::optional<std::string> app_file(AppFolder which, const std::string& file_name, const FolderSources& sources) {
    std::optional<std::string> folder = app_folder(which, sources);
    if (!folder) return std::nullopt;
    return *folder + "/" + file_name;
}

bool ensure_folder(const std::string& folder, std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec) {
            why = "cannot create the folder \"" + folder + "\": " + ec.message();
            return false;
        }
    }
    // Creating a file in a folder takes both write and search permission, hence the two flags.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        why = "the folder \"" + folder + "\" is not writable (" + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

}  // namespace platform
