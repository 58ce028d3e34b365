#include "frontend/frame_drawing.h"

#include "frontend/canvas.h"
#include "frontend/frame_digest.h"
#include "frontend/gl/frame_target.h"
#include "frontend/gl/gl_api.h"
#include "frontend/input_router.h"
#include "frontend/scene_renderer.h"
#include "frontend/ui_renderer.h"
#include "platform/ad_display.h"
#include "runtime/builtin/camera.h"
#include "runtime/engine/engine.h"
#include "runtime/scene/scene.h"

namespace fe {
namespace {

constexpr glm::vec4 default_clear_color{0.05f, 0.03f, 0.06f, 1.0f};

}  // namespace

FrameOutcome draw_frame(const FrameDrawing& with, glm::ivec2 drawable, float particle_seconds,
                        std::optional<ViewCamera>& view, const UiOverlays& overlays, FrameMemory* memory) {
    rt::Scene* scene = with.engine.scene();
    Canvas canvas(drawable);
    // Screens that reflow to the window read the canvas in their next update.
    with.engine.set_canvas_size(canvas.size(), UiRenderer::min_type_pixels / canvas.scale());
    rt::Camera* camera = scene ? find_active_camera(*scene) : nullptr;
    view.reset();
    if (camera) view = ViewCamera::of(*camera, drawable);
    with.router.set_view(canvas, view);
    auto* ads = with.engine.services().find<platform::AdDisplay>();
    with.router.set_ads(ads);
    if (!scene) {
        if (memory) memory->shown.forget();
        glViewport(0, 0, drawable.x, drawable.y);
        glClearColor(default_clear_color.r, default_clear_color.g, default_clear_color.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        return FrameOutcome::no_scene;
    }
    with.router.refresh();
    with.scene_renderer.advance(*scene, particle_seconds);

    // Everything the frame shows is gathered first; only a frame that differs from the one on
    // screen is drawn.
    with.scene_renderer.prepare(*scene, view, camera ? camera->clear_color : default_clear_color,
                                with.engine.clock().time());
    if (view) with.ui_renderer.prepare_view_panels(*scene, canvas, *view);
    else with.ui_renderer.skip_view_panels();
    std::optional<platform::AdDisplay::View> ad_view;
    if (ads) ad_view = ads->view();
    with.ui_renderer.prepare(*scene, canvas, view, with.router.focused(), ad_view ? &*ad_view : nullptr, overlays);
    std::optional<std::vector<glm::ivec4>> rects;  // where to draw; none: everywhere
    gl::FrameTarget* target = memory && memory->target && memory->target->is_valid() ? memory->target : nullptr;
    if (memory) {
        FrameParts now;
        now.drawable = drawable;
        FrameDigest whole;
        with.scene_renderer.add_to(whole, now.parts);
        with.ui_renderer.add_to(whole, now.parts);
        now.whole = whole.value();
        rects = memory->shown.update(std::move(now));
        if (rects && rects->empty()) return FrameOutcome::unchanged;
        // Drawing over part of a frame needs buffers that still hold the rest of it.
        if (memory->whole_frames || (target ? target->is_fresh() : !memory->back_buffer_kept)) rects.reset();
        if (target) target->bind();
    }

    glViewport(0, 0, drawable.x, drawable.y);
    // Panels that stand in the view go down right after the clear, so the 3D scene skips what
    // they hide and only what comes nearer (the card at the sheet) shows over them.
    auto draw_all = [&](const glm::ivec4* only) {
        with.scene_renderer.submit([&] { with.ui_renderer.draw_view_panels(canvas); }, only);
        with.ui_renderer.draw(canvas);
    };
    if (!rects) {
        draw_all(nullptr);
        if (memory) memory->pixels_drawn += static_cast<double>(drawable.x) * drawable.y;
    } else {
        // Only where something changed: the rest of the buffers still holds the frame shown.
        glEnable(GL_SCISSOR_TEST);
        for (const glm::ivec4& r : *rects) {
            glScissor(r.x, drawable.y - r.w, r.z - r.x, r.w - r.y);
            draw_all(&r);
            memory->pixels_drawn += static_cast<double>(r.z - r.x) * (r.w - r.y);
        }
        glDisable(GL_SCISSOR_TEST);
    }
    if (target) target->resolve(rects && memory->back_buffer_kept ? &*rects : nullptr);
    return FrameOutcome::drawn;
}

}  // namespace fe
