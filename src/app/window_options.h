#pragma once
// The window's options as the command line and the core's start give them, the same for the
// desktop's window and the page.

#include "app/options.h"
#include "app/startup.h"
#include "frontend/window_app.h"

namespace app {

inline fe::WindowOptions window_options(const WindowStart& start) {
    const Options& o = start.options;
    fe::WindowOptions wo;
    wo.max_frames = o.frames;
    wo.width = o.width;
    wo.height = o.height;
    wo.fullscreen = o.fullscreen;
    wo.script = start.script;
    return wo;
}

}  // namespace app
