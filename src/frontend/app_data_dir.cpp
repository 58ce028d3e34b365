#include "frontend/app_data_dir.h"

#include <cstdlib>

namespace fe {

std::optional<std::string> app_data_dir(const std::function<const char*(const char*)>& getenv_fn) {
    auto get = [&](const char* name) -> std::string {
        const char* value = getenv_fn ? getenv_fn(name) : std::getenv(name);
        return value ? std::string(value) : std::string();
    };
    std::string base = get("XDG_DATA_HOME");
    if (base.empty() || base.front() != '/') {
        std::string home = get("HOME");
        if (home.empty()) return std::nullopt;
        base = home + "/.local/share";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "/orvanthe";
}

std::optional<std::string> file_in_folder(const std::string& folder, const std::string& file_name) {
    if (file_name.empty() || file_name == "." || file_name == ".." || file_name.find('/') != std::string::npos ||
        file_name.find('\0') != std::string::npos)
        return std::nullopt;
    return folder + "/" + file_name;
}

}  // namespace fe
