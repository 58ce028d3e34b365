// Fuzzes how a runner script is read: bounded lines, words, and the numbers commands take.
// Every line must respect the length limit, every word must be non-empty and free of blanks
// and comments, and the number parsers must never throw or accept a non-finite wait.

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "runtime/runner/script_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    for (;;) {
        rt::script::LineRead read = rt::script::read_line(in, line);
        if (read != rt::script::LineRead::line) break;
        if (line.size() > rt::script::max_line_bytes || line.find('\n') != std::string::npos) std::abort();
        for (const std::string& word : rt::script::words_of(line)) {
            if (word.empty() || word.find('#') != std::string::npos) std::abort();
            for (char c : word)
                if (std::isspace(static_cast<unsigned char>(c))) std::abort();
            double seconds = 0;
            if (rt::script::parse_number(word, seconds) && rt::script::is_reachable_wait(seconds) &&
                !(seconds >= 0.0 && seconds <= rt::script::max_wait_seconds))
                std::abort();
            long long n = 0;
            rt::script::parse_int(word, n);
        }
    }
    return 0;
}
