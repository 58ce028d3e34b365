#pragma once
// What a click or touch at a point reaches: the topmost pressable button whose rect holds the
// point, else the nearest collider on the camera's ray through it.

#include <optional>

#include <glm/glm.hpp>

#include "frontend/canvas.h"
#include "frontend/view_camera.h"

namespace rt {
class Button;
class Scene;
class SceneObject;
}  // namespace rt

namespace fe {

/// Where `object`'s interface elements may show and take the pointer (placed canvas units): the
/// overlap of the `rt::Clip` rects on it and on its parents, possibly empty (zero size); none
/// when nothing clips it.
std::optional<glm::vec4> clip_area(const rt::SceneObject& object, const Canvas& canvas);

/// The topmost (last in scene order) button that can be pressed now and whose rect, placed on
/// `canvas` by its anchor, holds `canvas_point` inside its clip, or null.
rt::SceneObject* button_at(const rt::Scene& scene, const Canvas& canvas, glm::vec2 canvas_point);

/// The object whose box collider the ray meets first, among objects active in the hierarchy;
/// null on a miss. Ties go to the first in scene order.
rt::SceneObject* collider_hit(const rt::Scene& scene, const Ray& ray);

/// Whether every component of `object` would take a tap now.
bool takes_taps(const rt::SceneObject& object);

}  // namespace fe
