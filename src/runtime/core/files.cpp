#include "runtime/core/files.h"

#include <fstream>
#include <sstream>

namespace rt {

std::optional<std::string> read_whole_file(const std::filesystem::path& path) {
    // A folder opens like a file and then reads as empty; it is not a file to read.
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text = read_rest(in);
    if (in.bad()) return std::nullopt;
    return text;
}

std::string read_rest(std::istream& in) {
    std::ostringstream text;
    text << in.rdbuf();  // an empty rest fails `text` alone, and reads as ""
    return std::move(text).str();
}

}  // namespace rt
