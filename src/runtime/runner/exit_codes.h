#pragma once
// The program's exit codes and how a script's outcome maps onto them, shared by the headless
// and the windowed run so that both end a script the same way.

#include <istream>
#include <ostream>

#include "runtime/runner/script_runner.h"

namespace rt::exit_code {

constexpr int done = 0;       // the end of the script, or the app quit
constexpr int usage = 2;      // a bad command line (an unreadable script included)
constexpr int script = 3;     // a bad script command or path
constexpr int scene = 4;      // a scene that cannot start
constexpr int no_window = 5;  // no window could be opened
constexpr int no_assets = 6;  // the assets folder could not be found
constexpr int bad_asset = 7;  // an asset the program cannot do without is damaged (a font)
constexpr int output = 8;     // standard output could not be written

/// The exit code for a script that ended with `outcome`. A bad command also prints, on `err`,
/// the line the script stopped at (`line`); a bad scene is reported by the caller, which knows
/// the issues.
inline int for_script(ScriptOutcome outcome, int line, std::ostream& err) {
    switch (outcome) {
        case ScriptOutcome::finished:
        case ScriptOutcome::quit: return done;
        case ScriptOutcome::bad_command: err << "orvanthe: the script stopped at line " << line << '\n'; return script;
        case ScriptOutcome::bad_scene: return scene;
        case ScriptOutcome::output_lost:
            err << "orvanthe: the output cannot be written; the script stopped at line " << line << '\n';
            return output;
    }
    return done;
}

/// Runs the script `lines` and gives its exit code, naming the line it stopped at. The line is read once
/// the script has run: read before, it would always be the first.
inline int run_script(ScriptRunner& runner, std::istream& lines, std::ostream& err) {
    const ScriptOutcome outcome = runner.run(lines);
    return for_script(outcome, runner.line_number(), err);
}

}  // namespace rt::exit_code
