#include "frontend/front_end.h"

#include "frontend/canvas.h"
#include "frontend/frame_drawing.h"
#include "platform/ad_display.h"
#include "platform/device/device_services.h"
#include "runtime/engine/engine.h"
#include "runtime/scene/scene.h"

namespace fe {
FrontEnd::FrontEnd(rt::Engine& engine, AudioBackend& sound, std::int64_t max_frames)
    : engine_(engine),
      max_frames_(max_frames),
      textures_(engine.assets_dir()),
      scene_renderer_(engine.assets_dir(), textures_, engine.backdrops()),
      ui_renderer_(engine.assets_dir(), textures_),
      router_(engine),
      audio_(sound) {}

FrontEnd::~FrontEnd() { audio_.stop_all(); }

bool FrontEnd::start(std::string& error) {
    scene_renderer_.init();
    if (!ui_renderer_.init(error)) return false;
    strings_.load(engine_.assets_dir(), platform::device(engine_).system_language());
    return true;
}

void FrontEnd::set_canvas(glm::ivec2 pixels) {
    const Canvas canvas(pixels);
    engine_.set_canvas_size(canvas.size(), UiRenderer::min_type_pixels / canvas.scale());
}

bool FrontEnd::draw(glm::ivec2 pixels, float particle_seconds) {
    return draw_frame({engine_, scene_renderer_, ui_renderer_, router_}, pixels, particle_seconds, view_, overlays());
}

void FrontEnd::frame_done(bool sound_ready) {
    if (rt::Scene* scene = engine_.scene(); scene && sound_ready) {
        // A full-screen ad covers the table: the table is silent until it closes.
        const auto* ads = engine_.services().find<platform::AdDisplay>();
        audio_.sync(*scene, ads && ads->view().full_screen);
    }
    ++frames_run_;
    if (max_frames_ > 0 && frames_run_ >= max_frames_) engine_.request_quit();
}

void FrontEnd::key_down(const std::string& name, bool shift) {
    if (!overlay_state_.key_down(name, shift)) router_.key_down(name, shift);
}

void FrontEnd::capture_saved() { overlay_state_.show_note(strings_.get("screenshot_saved"), engine_.clock().time()); }

UiOverlays FrontEnd::overlays() const {
    return overlay_state_.frame(strings_, engine_.scene(), view_, router_.keyboard_used(), engine_.clock().time());
}

std::optional<glm::vec4> FrontEnd::help_pixels(glm::ivec2 pixels) const {
    if (!overlay_state_.help_shown()) return std::nullopt;
    const Canvas canvas(pixels);
    return canvas.placed_to_pixels(UiRenderer::help_panel(strings_, canvas));
}

}  // namespace fe
