#include "frontend/picking.h"

#include <limits>

#include "frontend/canvas.h"
#include "runtime/builtin/box_collider.h"
#include "runtime/builtin/button.h"
#include "runtime/scene/scene.h"
#include "runtime/scene/scene_object.h"

namespace fe {

rt::SceneObject* button_at(const rt::Scene& scene, const Canvas& canvas, glm::vec2 canvas_point) {
    rt::SceneObject* found = nullptr;
    for (rt::SceneObject* object : scene.all_objects()) {
        auto* button = object->get_component<rt::Button>();
        if (button && object->active_in_hierarchy() && button->can_press() &&
            rect_contains(canvas.place(button->rect, button->anchor), canvas_point))
            found = object;
    }
    return found;
}

bool takes_taps(const rt::SceneObject& object) {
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
            if (auto t = intersect_box(ray, world, box->center, box->size); t && *t < best_t) {
                best_t = *t;
                best = object;
            }
        }
    }
    return best;
}

}  // namespace fe
