/*
 * Finds the assets folder by trying one candidate, chosen by precedence: option, environment,
 * source tree for a program in its build folder, then the installed data folder. `assets_inputs`
 * gathers the facts, `find_assets` decides from them, and `describe_missing_assets` explains a
 * failure.
 */
#include "app/assets_location.h"

#include <cstdlib>
#include <sstream>
#include <system_error>

namespace app {
namespace {

namespace fs = std::filesystem;

// Two spellings of one folder compare equal once symlinks and "..", "." are resolved.
bool same_folder(const fs::path& a, const fs::path& b) {
    // With error codes nothing is thrown for a path that cannot be resolved; a failure on either
    // side counts as different folders.
    std::error_code ec_a, ec_b;
    const fs::path ca = fs::weakly_canonical(a, ec_a);
    const fs::path cb = fs::weakly_canonical(b, ec_b);
    return !ec_a && !ec_b && ca == cb;
}

}  // namespace

bool holds_assets(const fs::path& folder) {
    std::error_code ec;
    // An unreadable or missing folder gives false through the error code, not an exception.
    return fs::is_regular_file(folder / "scenes" / "build.json", ec);
}

AssetsSearch find_assets(const AssetsInputs& in) {
    AssetsSearch s;
    // Records the place before testing it, so a failed look still appears in the message.
    auto look = [&s](fs::path folder, std::string reason) {
        s.looked.push_back({std::move(folder), std::move(reason)});
        if (holds_assets(s.looked.back().folder)) s.found = s.looked.back().folder;
        return s.found.has_value();
    };
    // An explicit folder is never second-guessed: a wrong one is reported, not replaced.
    if (!in.option.empty()) {
        look(in.option, "--assets");
        return s;
    }
    if (!in.environment.empty()) {
        look(in.environment, "ORVANTHE_ASSETS");
        return s;
    }
    if (in.program.empty()) {
        s.program_unknown = true;
        return s;
    }
    const fs::path program_dir = in.program.parent_path();
    // A match settles the choice: the installed location is not tried afterwards.
    if (!in.build_program_dir.empty() && same_folder(program_dir, in.build_program_dir)) {
        look(in.source_assets, "the source tree of this build");
        return s;
    }
    // For a program in /opt/games and the relative path ../share/games/orvanthe this gives
    // /opt/share/games/orvanthe; the ".." is removed from the text alone.
    look((program_dir / in.data_from_program).lexically_normal(), "beside the program");
    return s;
}

AssetsInputs assets_inputs(const std::string& option) {
    AssetsInputs in;
    in.option = option;
    // `getenv` returns null for an unset variable, which must not be assigned to a string.
    if (const char* env = std::getenv("ORVANTHE_ASSETS")) in.environment = env;
    std::error_code ec;
    in.program = fs::read_symlink("/proc/self/exe", ec);
    if (ec) in.program.clear();
    in.data_from_program = ORVANTHE_DATA_FROM_PROGRAM;
    in.build_program_dir = ORVANTHE_BUILD_PROGRAM_DIR;
    in.source_assets = ORVANTHE_ASSETS_DIR;
    return in;
}

std::string describe_missing_assets(const AssetsSearch& search) {
    std::ostringstream m;
    m << "orvanthe: cannot find the assets folder (a folder with scenes/build.json)";
    if (search.program_unknown) {
        m << ": the program's own location cannot be read from /proc/self/exe;"
             " give the folder with --assets DIR or ORVANTHE_ASSETS\n";
        return m.str();
    }
    m << "; looked in:\n";
    for (const AssetsPlace& p : search.looked) m << "  " << p.folder.string() << " (" << p.reason << ")\n";
    return m.str();
}

}  // namespace app
