/*
 * Joins a folder and a plain file name, refusing names that could lead out of the folder or cut
 * the path short.
 */
#include "frontend/app_data_dir.h"

namespace fe {

std::optional<std::string> file_in_folder(const std::string& folder, const std::string& file_name) {
    if (file_name.empty() || file_name == "." || file_name == ".." || file_name.find('/') != std::string::npos ||
        file_name.find('\0') != std::string::npos)
        return std::nullopt;
    return folder + "/" + file_name;
}

}  // namespace fe
