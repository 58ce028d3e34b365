// The desktop's window: SDL2 and OpenGL, through the front-end. It loads the first scene while
// it opens, so the window shows at once.

#include "app/options.h"
#include "app/startup.h"
#include "app/window_options.h"
#include "frontend/window_app.h"

namespace app {

bool window_loads_first_scene(const Options& o) { return !o.headless; }

int run_window(WindowStart& start, std::ostream& /*err*/) {
    fe::WindowOptions wo = window_options(start);
    if (start.load_first_scene) {
        wo.load_scene = start.load_first_scene;
        wo.load_issues = &start.load_issues;
    }
    return fe::run_window(*start.engine, start.context->runner_commands, wo);
}

}  // namespace app
