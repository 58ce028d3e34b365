#pragma once
// The app: sets up the engine, the settings, the device and every room, then runs headless or
// in the window. `main` only hands it the command line.

#include <iosfwd>
#include <string>
#include <vector>

namespace app {

/// Runs Orvanthe with these arguments (without the program name); returns the exit code.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace app
