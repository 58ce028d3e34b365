#pragma once
// One frame's drawing, shared by the desktop window and the page: the engine's current scene
// through the active camera, then its interface and the ad network's view on top, into the
// bound framebuffer. The input router learns the same view and canvas, so clicks and taps pick
// what is drawn.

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

/// Draws one frame of `drawable` pixels; `view` becomes the active camera's view (none without
/// a camera); `overlays` are the window's own notes, tooltips and help over the interface. With
/// no scene loaded it only clears to the default colour and returns false.
bool draw_frame(const FrameDrawing& with, glm::ivec2 drawable, float particle_seconds, std::optional<ViewCamera>& view,
                const UiOverlays& overlays);

}  // namespace fe
