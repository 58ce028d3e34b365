#pragma once
// The runner commands only a window can answer (window coordinates are SDL's: pixels unless the
// desktop scales windows):
//   screenshot FILE      draw the current state, save it as a PNG at FILE, print its size
//   screenshot FILE shown  save the back buffer as the last frame left it, without drawing: the
//                        frame shown, where the swap keeps the back buffer (Mesa's software
//                        renderers under X), so that frames drawn only where they changed can
//                        be compared with a whole one
//   click X Y            a real left click at window coordinates, through the event queue
//   keypress NAME [shift] a real key press ("tab", "return", "space", "1", "a", "escape"...)
//   locate PATH          one JSON line: where the object shows (origin, collider centre, mesh
//                        vertices, a figure's bones and head bounds, an interface rect; for a
//                        text also its type's height and the extent and line count of its
//                        laid-out words), in window coordinates
//   ad_view              what the ad network shows, where the banner is and where the
//                        full-screen ad's close control is
//   frame_time N         run N frames; print one frame's wall time and CPU time (main thread,
//                        whole process), how many of them were drawn (an unchanged frame is
//                        not), the share of their pixels drawn (a frame that changed in places
//                        is drawn only there), the samples per pixel frames are drawn with
//                        how often the kept room has been painted in all,
//                        and whether slow changes wait to be shown
//   monotonic            the monotonic clock, for start-up measurements
//   resize W H           make the window W x H pixels (as a user dragging its edge would) and
//                        run frames until it has that size; print the size it has
//   interface            one JSON line: the window's size, every button that can be pressed
//                        now (path, rect, name) and every text that shows (path, rect, type
//                        height, extent of its words), as the clips cut them, the banner's and
//                        the key help's rects
//
// The commands reach the window through `WindowSurface`, which the window's loop implements.

#include <cstdint>
#include <optional>

#include <glm/glm.hpp>

#include "runtime/runner/script_runner.h"

#include "frontend/text_layout.h"

struct SDL_Window;
namespace rt {
class Engine;
class Text;
}  // namespace rt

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
    /// Frames drawn (and presented) so far; a frame equal to the one shown is not drawn.
    virtual std::int64_t frames_drawn() const = 0;
    /// Pixels drawn so far: a frame drawn only where it changed counts only those.
    virtual double pixels_drawn() const = 0;
    /// Samples a pixel the frames are drawn with (0 when they are not multisampled).
    virtual int frame_samples() const = 0;
    /// Whether what shows still waits for slow changes (frame_memory.h) held back.
    virtual bool holding_slow_changes() const = 0;
    /// The monotonic clock when the first frame's buffer swap returned (0 before it).
    virtual double first_swap_seconds() const = 0;
    /// A text element laid out as the interface draws it now (drawable pixels).
    virtual TextLayoutResult lay_out_text(const rt::Text& text) = 0;
    /// The words of a control's name (its `name_key`) in the user's language.
    virtual std::string accessible_name(const std::string& name_key) const = 0;
    /// Where the key help shows (drawable pixels), or nothing while it is hidden.
    virtual std::optional<glm::vec4> help_pixels() const = 0;
    /// SDL's window, for the commands that change it.
    virtual SDL_Window* sdl_window() const = 0;
};

/// The commands above, bound to `engine` and `window`, which must outlive the runner.
rt::ScriptRunner::CommandList window_commands(rt::Engine& engine, WindowSurface& window);

}  // namespace fe
