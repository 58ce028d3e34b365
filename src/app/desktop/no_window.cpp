// A desktop build without the window (the sanitizer build's): only headless runs.

#include <ostream>

#include "app/startup.h"
#include "runtime/runner/exit_codes.h"

namespace app {

bool window_loads_first_scene(const Options& /*options*/) { return false; }

int run_window(WindowStart& /*start*/, std::ostream& err) {
    err << "orvanthe: this build has no window; run it with --headless\n";
    return rt::exit_code::no_window;
}

}  // namespace app
