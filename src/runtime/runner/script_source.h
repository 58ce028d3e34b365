#pragma once
// Where a runner script comes from: standard input for "-", else a file. Opened in one place so
// that the headless and the windowed run accept and refuse the same paths.

#include <fstream>
#include <istream>
#include <string>

namespace rt {

class ScriptSource {
public:
    /// Opens `path` ("-" is standard input). False, with the reason in `error` (a whole
    /// sentence naming the path), when the script cannot be read.
    bool open(const std::string& path, std::string& error);
    /// The opened script; only valid after `open` returned true.
    std::istream& stream() { return *stream_; }

private:
    std::ifstream file_;
    std::istream* stream_ = nullptr;
};

}  // namespace rt
