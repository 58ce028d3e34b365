#pragma once
// What the desktop window and the page both run the engine with, once their platform has made a
// GL context: the texture cache and the renderers, the input router, the audio follower, the
// interface's own words and the overlays. Each platform keeps only what is its own (its events,
// its clock, its window or canvas, where a screen capture goes).
//
// One frame's drawing: the engine's current scene through the active camera, then its interface,
// the overlays and the ad network's view on top, into the bound framebuffer. The input router
// learns the same view and canvas, so clicks and taps pick what is drawn.

#include <cstdint>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "frontend/audio_follower.h"
#include "frontend/canvas.h"
#include "frontend/frame_memory.h"
#include "frontend/input_router.h"
#include "frontend/interface_strings.h"
#include "frontend/overlays.h"
#include "frontend/scene_renderer.h"
#include "frontend/texture_cache.h"
#include "frontend/ui_renderer.h"
#include "frontend/view_camera.h"

namespace rt {
class Engine;
}

namespace fe {

/// A scripted run's frames (and the first frame of any run) step the engine this long.
inline constexpr double scripted_step_seconds = 1.0 / 60.0;
/// A real frame counts as at most this long: a stall (a drag of the window, a hidden tab) is
/// not a leap in time.
inline constexpr double max_frame_seconds = 0.1;

class FrontEnd {
public:
    /// `sound` plays the scene's audio sources; it outlives the front-end. `max_frames` above 0
    /// asks the engine to quit after that many frames.
    FrontEnd(rt::Engine& engine, AudioBackend& sound, std::int64_t max_frames = 0);
    FrontEnd(const FrontEnd&) = delete;  // owns GL objects: destroy it while its context is current
    FrontEnd& operator=(const FrontEnd&) = delete;
    ~FrontEnd();

    /// Readies the renderers on the current GL context and reads the interface's words in the
    /// device's language; false with the reason in `error` (`font_failed` tells a damaged font).
    bool start(std::string& error);
    bool font_failed() const { return ui_renderer_.font_failed(); }

    /// How large the screen's pixels are and whether it takes touches (the page's may change
    /// with its zoom or its screen); a window's are the default.
    void set_screen(Screen screen) { screen_ = screen; }
    /// The screens lay out for a drawable of `pixels` (before the engine's frame).
    void set_canvas(glm::ivec2 pixels);
    /// Draws the current state into `pixels` of the bound framebuffer, with the overlays; with no
    /// scene loaded it only clears to the default colour (`no_scene`). With `shade` false the
    /// frame is one nobody sees: the router, the view and the particles move on as they would, and
    /// no pixel is drawn (`unchanged`). With `memory`, a frame equal to the one shown is not drawn
    /// (`unchanged`) and one that differs in places is drawn only there where the buffers keep
    /// the rest; without, every frame is drawn whole.
    FrameOutcome draw(glm::ivec2 pixels, float particle_seconds, bool shade = true, FrameMemory* memory = nullptr);
    /// After each engine frame: the sound follows the scene (silent while a full-screen ad
    /// covers the table) once `sound_ready`, and the frame is counted.
    void frame_done(bool sound_ready = true);
    std::int64_t frames_run() const { return frames_run_; }
    /// Stops every sound (the window or page is closing).
    void stop_sound() { audio_.stop_all(); }

    /// A key the window did not keep for itself: the overlays' keys first (the help), then the game's.
    void key_down(const std::string& name, bool shift);
    /// A screen capture was saved: its note shows for a moment.
    void capture_saved();

    TextureCache& textures() { return textures_; }
    SceneRenderer& scene_renderer() { return scene_renderer_; }
    UiRenderer& ui_renderer() { return ui_renderer_; }
    InputRouter& router() { return router_; }
    const InterfaceStrings& strings() const { return strings_; }
    /// The active camera's view as of the last drawing (none without a camera).
    const std::optional<ViewCamera>& view() const { return view_; }
    /// The overlays of the current frame.
    UiOverlays overlays() const;
    /// Where the key help shows on a drawable of `pixels`, or nothing while it is hidden.
    std::optional<glm::vec4> help_pixels(glm::ivec2 pixels) const;

private:
    rt::Engine& engine_;
    std::int64_t max_frames_;
    Screen screen_;
    TextureCache textures_;
    SceneRenderer scene_renderer_;
    UiRenderer ui_renderer_;
    InputRouter router_;
    AudioFollower audio_;
    InterfaceStrings strings_;
    OverlayState overlay_state_;
    std::optional<ViewCamera> view_;
    std::int64_t frames_run_ = 0;
};

}  // namespace fe
