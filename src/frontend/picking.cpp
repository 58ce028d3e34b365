/*
 * Decides what a pointer reaches, in the interface and in the 3D scene. Button picking places
 * rects on the canvas, widens them where the canvas asks for it, and cuts them by the clips found
 * up the parent chain. Collider picking keeps the smallest ray distance over the boxes of active
 * objects. The two searches are independent, so the caller chooses their order.
 */
#include "frontend/picking.h"

#include <limits>

#include "frontend/canvas.h"
#include "runtime/builtin/box_collider.h"
#include "runtime/builtin/button.h"
#include "runtime/builtin/clip.h"
#include "runtime/scene/scene.h"
#include "runtime/scene/scene_object.h"

namespace fe {

std::optional<glm::vec4> clip_area(const rt::SceneObject& object, const Canvas& canvas) {
    std::optional<glm::vec4> area;
    for (const rt::SceneObject* o = &object; o; o = o->parent()) {
        const auto* clip = o->get_component<rt::Clip>();
        if (!clip) continue;
        glm::vec4 r = canvas.place(clip->rect, clip->anchor);
        if (area) {
            glm::vec2 lo = glm::max(glm::vec2(*area), glm::vec2(r));
            glm::vec2 hi = glm::min(glm::vec2(*area) + glm::vec2(area->z, area->w), glm::vec2(r) + glm::vec2(r.z, r.w));
            // Rects are x, y, width, height: (0,0,100,50) and (80,20,60,60) overlap in
            // (80,20,20,30). Disjoint rects would give a negative size, so it is clamped to zero;
            // the result then still counts as a clip, unlike no value.
            r = glm::vec4(lo, glm::max(hi - lo, glm::vec2(0.0f)));
        }
        area = r;
    }
    return area;
}

rt::SceneObject* button_at(const rt::Scene& scene, const Canvas& canvas, glm::vec2 canvas_point) {
    rt::SceneObject* found = nullptr;
    // A point on no control's drawn rect goes to the control whose grown hit area it is in
    // (touch screens), the nearest by its centre where two such areas meet.
    rt::SceneObject* near = nullptr;
    float near_distance = std::numeric_limits<float>::max();
    const bool grows = canvas.min_hit_pixels() > 0.0f;
    for (rt::SceneObject* object : scene.all_objects()) {
        auto* button = object->get_component<rt::Button>();
        if (!button || !object->active_in_hierarchy() || !button->can_press()) continue;
        const glm::vec4 placed = canvas.place(button->rect, button->anchor);
        const bool on = rect_contains(placed, canvas_point);
        if (!on && !(grows && rect_contains(canvas.hit_rect(placed), canvas_point))) continue;
        auto clip = clip_area(*object, canvas);
        // The clip also bounds the grown hit area, so a button scrolled out of its clip cannot be
        // pressed through its margin.
        if (clip && !rect_contains(*clip, canvas_point)) continue;
        if (on) {
            // No early exit: a later object overwrites an earlier one, which makes the last in
            // scene order win.
            found = object;
            continue;
        }
        const float d = glm::length(glm::vec2(placed) + glm::vec2(placed.z, placed.w) * 0.5f - canvas_point);
        if (d <= near_distance) {  // later objects are drawn over earlier ones, as for `found`
            near_distance = d;
            near = object;
        }
    }
    // A direct hit beats a grown one, even when the grown one comes later in the scene.
    return found ? found : near;
}

bool takes_taps(const rt::SceneObject& object) {
    // An object without components passes.
    for (const auto& component : object.components())
        if (!component->takes_taps()) return false;
    return true;
}

rt::SceneObject* collider_hit(const rt::Scene& scene, const Ray& ray) {
    rt::SceneObject* best = nullptr;
    float best_t = std::numeric_limits<float>::max();
    for (rt::SceneObject* object : scene.all_objects()) {
        if (!object->active_in_hierarchy()) continue;
        glm::mat4 world;
        bool have_world = false;
        for (const auto& component : object->components()) {
            auto* box = dynamic_cast<const rt::BoxCollider*>(component.get());
            if (!box) continue;
            if (!have_world) {
                world = object->transform().local_to_world();
                have_world = true;
            }
            // The strict comparison keeps the earlier object on equal distances.
            if (auto t = intersect_box(ray, world, box->center, box->size); t && *t < best_t) {
                best_t = *t;
                best = object;
            }
        }
    }
    return best;
}

}  // namespace fe
