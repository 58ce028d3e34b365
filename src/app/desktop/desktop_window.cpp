// The desktop's window: SDL2 and OpenGL, through the front-end. It loads the first scene while
// it opens, so the window shows at once.

#include "app/options.h"
#include "app/startup.h"
#include "frontend/window_app.h"

namespace app {

bool window_loads_first_scene(const Options& o) { return !o.headless; }

int run_window(WindowStart& start, std::ostream& /*err*/) {
    const Options& o = start.options;
    fe::WindowOptions wo;
    wo.max_frames = o.frames;
    wo.width = o.width;
    wo.height = o.height;
    wo.fullscreen = o.fullscreen;
    wo.script = start.script;
    if (start.load_first_scene) {
        wo.load_scene = start.load_first_scene;
        wo.load_issues = &start.load_issues;
    }
    return fe::run_window(*start.engine, start.context->runner_commands, wo);
}

}  // namespace app
