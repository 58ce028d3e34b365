#include "frontend/front_end.h"

#include <algorithm>

#include "frontend/canvas.h"
#include "frontend/frame_digest.h"
#include "frontend/gl/frame_target.h"
#include "frontend/gl/gl_api.h"
#include "frontend/picking.h"
#include "platform/ad_display.h"
#include "platform/device/device_services.h"
#include "runtime/builtin/camera.h"
#include "runtime/engine/engine.h"
#include "runtime/scene/scene.h"

namespace fe {
namespace {

constexpr glm::vec4 default_clear_color{0.05f, 0.03f, 0.06f, 1.0f};

}  // namespace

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
    const Canvas canvas(pixels, screen_);
    engine_.set_canvas_size(canvas.size(), canvas.min_type_pixels() / canvas.scale(),
                            canvas.min_hit_pixels() / canvas.scale());
}

FrameOutcome FrontEnd::draw(glm::ivec2 pixels, float particle_seconds, bool shade, FrameMemory* memory) {
    rt::Scene* scene = engine_.scene();
    Canvas canvas(pixels, screen_);
    // Screens that reflow to the window read the canvas in their next update.
    set_canvas(pixels);
    rt::Camera* camera = scene ? find_active_camera(*scene) : nullptr;
    view_.reset();
    if (camera) view_ = ViewCamera::of(*camera, pixels);
    router_.set_view(canvas, view_);
    auto* ads = engine_.services().find<platform::AdDisplay>();
    router_.set_ads(ads);
    if (!scene) {
        if (!shade) return FrameOutcome::unchanged;
        if (memory) memory->shown.forget();
        glViewport(0, 0, pixels.x, pixels.y);
        glClearColor(default_clear_color.r, default_clear_color.g, default_clear_color.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        return FrameOutcome::no_scene;
    }
    router_.refresh();
    scene_renderer_.advance(*scene, particle_seconds);
    if (!shade) return FrameOutcome::unchanged;

    // Everything the frame shows is gathered first; only what differs from the frame on screen
    // is drawn.
    scene_renderer_.prepare(*scene, view_, camera ? camera->clear_color : default_clear_color, engine_.clock().time());
    if (view_) ui_renderer_.prepare_view_panels(*scene, canvas, *view_);
    else ui_renderer_.skip_view_panels();
    std::optional<platform::AdDisplay::View> ad_view;
    if (ads) ad_view = ads->view();
    ui_renderer_.prepare(*scene, canvas, view_, router_.focused(), ad_view ? &*ad_view : nullptr, overlays());

    std::optional<std::vector<glm::ivec4>> rects;  // where to draw; none: everywhere
    gl::FrameTarget* target = memory && memory->target && memory->target->is_valid() ? memory->target : nullptr;
    if (memory) {
        FrameParts now;
        now.drawable = pixels;
        FrameDigest whole;
        scene_renderer_.add_to(whole, now.parts);
        ui_renderer_.add_to(whole, now.parts);
        now.whole = whole.value();
        // Her slow motion (a breath, a glance) is drawn at half rate when nothing else moves,
        // and at a sixth behind a veil.
        rects = memory->shown.update(
            std::move(now), engine_.clock().time(),
            ui_renderer_.veiled() ? ShownFrame::veiled_slow_parts_period : ShownFrame::slow_parts_period);
        if (rects && rects->empty()) {
            // A frame with nothing to draw makes the kept room's buffers, a costly first time.
            if (target && memory->keep_room) scene_renderer_.reserve_room(*target);
            return FrameOutcome::unchanged;
        }
        // Drawing over part of a frame needs buffers that still hold the rest of it.
        if (memory->whole_frames || (target ? target->is_fresh() : !memory->back_buffer_kept)) rects.reset();
        // New frame buffers come with the scene's first frame, or a new window size, which is
        // drawn whole: the kept room's are made with them there (the renderer clears every
        // byte of both), rather than in a frame of the animation that follows.
        if (target && target->is_fresh() && memory->keep_room) scene_renderer_.reserve_room(*target);
        if (target) target->bind();
    }

    glViewport(0, 0, pixels.x, pixels.y);
    // The still room is kept in buffers of its own and copied where the frame is drawn, rather
    // than shaded again under what moves. Panels that stand in the view then go down over the
    // room instead of the clear colour: the same wherever they are opaque (the reading sheet),
    // and the room shows through where they are not.
    const gl::FrameTarget* room_into = nullptr;
    if (target && memory->keep_room) {
        glm::ivec4 area(0, 0, pixels.x, pixels.y);
        if (rects) {
            area = glm::ivec4(pixels.x, pixels.y, 0, 0);
            for (const glm::ivec4& r : *rects)
                area = {std::min(area.x, r.x), std::min(area.y, r.y), std::max(area.z, r.z), std::max(area.w, r.w)};
        }
        // A frame drawn whole neither paints the room for later nor copies it in: a whole
        // frame's copy is a single-threaded pass over every sample on the main thread, where
        // shading the room is shared among the renderer's threads (and a frame drawn whole is
        // one where much changed). Only frames drawn in places use it; the whole one still
        // notes the view, so that the room is painted once it holds still.
        if (scene_renderer_.keep_room(*target, area, rects.has_value()) && rects) room_into = target;
    }
    // Panels that stand in the view go down right after the clear, so the 3D scene skips what
    // they hide and only what comes nearer (the card at the sheet) shows over them.
    const bool room_placed = room_into && rects && scene_renderer_.place_room(*room_into, *rects);
    auto draw_all = [&](const glm::ivec4* only) {
        scene_renderer_.submit([&] { ui_renderer_.draw_view_panels(canvas); }, only, room_placed);
        ui_renderer_.draw(canvas);
    };
    if (!rects) {
        draw_all(nullptr);
        if (memory) memory->pixels_drawn += static_cast<double>(pixels.x) * pixels.y;
    } else {
        // Only where something changed: the rest of the buffers still holds the frame shown.
        glEnable(GL_SCISSOR_TEST);
        for (const glm::ivec4& r : *rects) {
            glScissor(r.x, pixels.y - r.w, r.z - r.x, r.w - r.y);
            draw_all(&r);
            memory->pixels_drawn += static_cast<double>(r.z - r.x) * (r.w - r.y);
        }
        glDisable(GL_SCISSOR_TEST);
    }
    if (target) target->resolve(rects && memory->back_buffer_kept ? &*rects : nullptr);
    return FrameOutcome::drawn;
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
    const Canvas canvas(pixels, screen_);
    return canvas.placed_to_pixels(UiRenderer::help_panel(strings_, canvas));
}

}  // namespace fe
