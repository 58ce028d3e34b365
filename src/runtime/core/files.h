#pragma once
// Reading a whole file or stream at once, for the small files the program reads whole (scenes,
// the build list, clips' data, fonts, figures, house ads).

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

namespace rt {

/// The bytes of the file at `path`, unchanged (no line-ending translation); nullopt when it
/// cannot be opened or read, or is a folder.
std::optional<std::string> read_whole_file(const std::filesystem::path& path);

/// The rest of `in`, as bytes; empty when nothing is left. `in` is left at its end (eof and
/// fail set); a stream that breaks while read is left bad for the caller to see.
std::string read_rest(std::istream& in);

}  // namespace rt
