/*
 * Splits a runner script into lines and words and turns words into numbers. The functions share no
 * state: a line from read_line goes to words_of, and single words then go to the number parsers.
 * Bad text shows only in the return value, because the parsers catch what the standard conversions
 * throw.
 */
#include "runtime/runner/script_parser.h"

#include <cctype>
#include <cmath>
#include <streambuf>

namespace rt::script {

LineRead read_line(std::istream& in, std::string& line) {
    line.clear();
    std::streambuf* buffer = in.rdbuf();
    if (!buffer || !in.good()) return LineRead::end;
    for (;;) {
        int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            // Reading the buffer directly leaves the stream's state alone, so the end is noted by
            // hand; the next call then stops at the good() test.
            in.setstate(std::ios::eofbit);
            return line.empty() ? LineRead::end : LineRead::line;
        }
        if (c == '\n') {
            // A line ending in CR LF: the CR belongs to the line end, not to the line.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return LineRead::line;
        }
        if (line.size() == max_line_bytes) {
            // One byte past the limit may still be the CR of a CR LF ending.
            if (c == '\r' && buffer->sgetc() == '\n') continue;
            return LineRead::too_long;
        }
        line.push_back(static_cast<char>(c));
    }
}

std::vector<std::string> words_of(std::string_view line) {
    line = line.substr(0, line.find('#'));
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        std::size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i > start) words.emplace_back(line.substr(start, i - start));
    }
    return words;
}

bool parse_number(const std::string& text, double& out) {
    try {
        std::size_t used = 0;
        out = std::stod(text, &used);
        // stod stops at the first character it cannot use: "1.5x" uses 3 of 4 characters and is
        // refused, and "inf" parses but is not finite.
        return used == text.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

bool parse_int(const std::string& text, long long& out) {
    try {
        std::size_t used = 0;
        out = std::stoll(text, &used);
        return used == text.size();
    } catch (...) {
        return false;
    }
}

bool is_reachable_wait(double seconds) {
    return std::isfinite(seconds) && seconds >= 0.0 && seconds <= max_wait_seconds;
}

}  // namespace rt::script
