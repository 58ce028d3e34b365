#include "runtime/core/files.h"

#include <array>
#include <fstream>
#include <istream>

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
    // In large blocks: a stream buffer copied into a string stream goes a character at a time,
    // which is most of the time a start spends reading its scenes and fonts in the browser.
    std::string text;
    std::array<char, 1 << 16> block;
    while (in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        text.append(block.data(), static_cast<std::size_t>(in.gcount()));
    }
    return text;
}

}  // namespace rt
