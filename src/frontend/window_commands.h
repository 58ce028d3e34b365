#pragma once
// The runner commands only a window can answer (window coordinates are SDL's: pixels unless the
// desktop scales windows):
//   screenshot FILE      draw the current state, save it as a PNG at FILE, print its size
//   click X Y            a real left click at window coordinates, through the event queue
//   keypress NAME [shift] a real key press ("tab", "return", "space", "1", "a", "escape"...)
//   locate PATH          one JSON line: where the object shows (origin, collider centre, mesh
//                        vertices, a figure's bones, an interface rect), in window coordinates
//   ad_view              what the ad network shows and where the full-screen ad's close control is
//   frame_time N         run N frames; print one frame's wall time and CPU time (main thread,
//                        whole process)
//   monotonic            the monotonic clock, for start-up measurements
//
// The commands reach the window through `WindowSurface`, which the window's loop implements.

#include <cstdint>
#include <optional>

#include <glm/glm.hpp>

#include "runtime/runner/script_runner.h"

namespace rt {
class Engine;
}

namespace fe {

class SceneRenderer;

/// What the window's runner commands need from the open window.
class WindowSurface {
public:
    virtual ~WindowSurface() = default;

    /// Draws the current state into the back buffer without stepping the engine.
    virtual void draw_now() = 0;
    /// Shows the back buffer.
    virtual void present() = 0;
    /// Runs one whole frame of the loop (events, engine step, drawing, presenting).
    virtual void run_frame() = 0;
    /// The drawable's size in pixels, as of the last drawing.
    virtual glm::ivec2 drawable_size() const = 0;
    /// A drawable pixel in window coordinates.
    virtual glm::vec2 drawable_to_window(glm::vec2 pixel) const = 0;
    /// Where a world point shows, in window coordinates; nothing without a camera or behind it.
    virtual std::optional<glm::vec2> locate_point(glm::vec3 world) const = 0;
    /// SDL's id of the window, for the events the commands push.
    virtual std::uint32_t window_id() const = 0;
    virtual SceneRenderer& scene_renderer() = 0;
};

/// The commands above, bound to `engine` and `window`, which must outlive the runner.
rt::ScriptRunner::CommandList window_commands(rt::Engine& engine, WindowSurface& window);

}  // namespace fe
