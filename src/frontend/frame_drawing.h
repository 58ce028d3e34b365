#pragma once
// One frame's drawing, shared by the desktop window and the page: the engine's current scene
// through the active camera, then its interface and the ad network's view on top, into the
// bound framebuffer. The input router learns the same view and canvas, so clicks and taps pick
// what is drawn.

#include <cstdint>
#include <optional>

#include <glm/glm.hpp>

#include "frontend/view_camera.h"

namespace rt {
class Engine;
}

namespace fe {

class InputRouter;
class SceneRenderer;
class UiRenderer;
struct UiOverlays;

/// What the frame is drawn with; all of it outlives the call.
struct FrameDrawing {
    rt::Engine& engine;
    SceneRenderer& scene_renderer;
    UiRenderer& ui_renderer;
    InputRouter& router;
};

/// Remembers which frame the window shows, so that an equal one is not drawn again.
class ShownFrame {
public:
    /// Notes `digest` as the frame about to be drawn; false when it is the one already shown
    /// (nothing to draw). A forgotten or forced frame is always drawn.
    bool update(std::uint64_t digest) {
        bool same = known_ && !forced_ && digest == digest_;
        digest_ = digest;
        known_ = true;
        forced_ = false;
        return !same;
    }
    /// The next frame is drawn whatever it shows (the window was exposed, resized, captured).
    void force() { forced_ = true; }
    /// What shows is unknown (nothing of ours was drawn last).
    void forget() { known_ = false; }

private:
    std::uint64_t digest_ = 0;
    bool known_ = false;
    bool forced_ = false;
};

enum class FrameOutcome {
    no_scene,   // only the default colour was cleared to
    drawn,      // the frame is in the back buffer, to be presented
    unchanged,  // the frame equals the one shown: nothing was drawn, nothing is to be presented
};

/// Draws one frame of `drawable` pixels; `view` becomes the active camera's view (none without
/// a camera); `overlays` are the window's own notes, tooltips and help over the interface. With
/// no scene loaded it only clears to the default colour. With `shown`, a frame equal to the one
/// it last let through is left undrawn (`unchanged`); without, every frame is drawn.
FrameOutcome draw_frame(const FrameDrawing& with, glm::ivec2 drawable, float particle_seconds,
                        std::optional<ViewCamera>& view, const UiOverlays& overlays, ShownFrame* shown = nullptr);

}  // namespace fe
