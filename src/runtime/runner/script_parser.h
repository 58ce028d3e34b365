#pragma once
// How a runner script is read: lines of at most `max_line_bytes`, each split into words after
// its comment ("#" to the end) is dropped, and the numbers its commands take. Kept apart from
// the runner so that it can be tested and fuzzed without an engine.

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace rt::script {

/// The longest line a script may hold, in bytes (without its line end, LF or CR LF).
constexpr std::size_t max_line_bytes = 4096;
/// The longest wait a script may ask for: a day of scene time.
constexpr double max_wait_seconds = 24.0 * 60.0 * 60.0;

enum class LineRead { line, end, too_long };

/// Reads the next line of `in` into `line` (without its LF or CR LF; a last line without one
/// counts). `too_long` when the line runs past `max_line_bytes`: the reading stops there, so a
/// stream without line feeds never fills memory.
LineRead read_line(std::istream& in, std::string& line);

/// The words of `line` before any "#", split at white space.
std::vector<std::string> words_of(std::string_view line);

/// The whole of `text` as a finite number.
bool parse_number(const std::string& text, double& out);
/// The whole of `text` as a 64-bit integer.
bool parse_int(const std::string& text, long long& out);
/// True for a length of wait a run can reach: finite, not negative, at most `max_wait_seconds`.
bool is_reachable_wait(double seconds);

}  // namespace rt::script
