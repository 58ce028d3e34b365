#pragma once
// Where the program's assets folder is. An explicit folder (`--assets`, then a non-empty
// `ORVANTHE_ASSETS`) is the only place looked at when given. Otherwise an installed program
// finds its data beside its own prefix (the program in `<prefix>/games`, the data in
// `<prefix>/share/games/orvanthe`), so an install tree still runs after it is moved or
// unpacked elsewhere; a program run from the build tree it was built in uses the source tree's
// folder. Every place looked at is kept, in order, so a failure can say where it looked.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

/// What the search starts from; `find_assets` reads no environment itself.
struct AssetsInputs {
    std::string option;                       // --assets, "" when not given
    std::string environment;                  // ORVANTHE_ASSETS, "" when unset or empty
    std::filesystem::path program;            // the running executable, "" when unknown
    std::filesystem::path data_from_program;  // the data folder relative to the program's folder
    std::filesystem::path build_program_dir;  // where this build puts the program
    std::filesystem::path source_assets;      // the source tree's assets folder
};

struct AssetsPlace {
    std::filesystem::path folder;
    std::string reason;  // why it was looked at: "--assets", "ORVANTHE_ASSETS", ...
};

struct AssetsSearch {
    std::optional<std::filesystem::path> found;
    std::vector<AssetsPlace> looked;  // in order; the last one is `found` when found
    bool program_unknown = false;     // the program's own path could not be read
};

/// A folder holds assets when it has the build list of scenes, the first file the engine reads.
bool holds_assets(const std::filesystem::path& folder);

AssetsSearch find_assets(const AssetsInputs& in);

/// The inputs of this run: the options value, the environment, `/proc/self/exe` and the
/// folders this build was configured with.
AssetsInputs assets_inputs(const std::string& option);

/// The message for a failed search: every place looked at, in order, with its reason.
std::string describe_missing_assets(const AssetsSearch& search);

}  // namespace app
