#pragma once
// The command line of `orvanthe`.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    std::string script;  // "" none, "-" standard input
    std::optional<std::uint64_t> seed;
    int fps = 60;
    std::string lang;                // "" from the environment
    std::string now;                 // "" the real clock
    std::string prefs;               // "" the default file
    std::string journal;             // "" the default journal file
    std::optional<std::string> ads;  // overrides ORVANTHE_ADS
    std::string scene;               // "" build index 0
    std::string assets;              // "" searched for (see assets_location.h)
    std::int64_t frames = 0;         // 0 runs until the app quits
    int width = 1280;                // the window's size in window coordinates
    int height = 720;
    bool fullscreen = false;  // cover the whole desktop instead
    bool help = false;
    bool version = false;
};

struct ParseResult {
    Options options;
    std::string error;  // not empty when the command line is wrong
};

ParseResult parse_options(const std::vector<std::string>& args);

/// The text of --help.
std::string usage_text();

}  // namespace app
