#include "frontend/view_camera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "runtime/builtin/camera.h"
#include "runtime/scene/scene.h"
#include "runtime/scene/scene_object.h"

namespace fe {

ViewCamera::ViewCamera(const glm::mat4& world, float fov_degrees, float near_plane, float far_plane, glm::ivec2 pixels)
    : pixels_(glm::max(pixels, glm::ivec2(1))) {
    position_ = glm::vec3(world[3]);
    // Take the rotation only: a scaled camera object must not stretch the view.
    right_ = glm::normalize(glm::vec3(world[0]));
    up_ = glm::normalize(glm::vec3(world[1]));
    forward_ = -glm::normalize(glm::vec3(world[2]));
    view_ = glm::lookAt(position_, position_ + forward_, up_);
    float aspect = static_cast<float>(pixels_.x) / static_cast<float>(pixels_.y);
    float fov = std::clamp(fov_degrees, 1.0f, 179.0f);
    float near_z = std::max(near_plane, 1e-4f);
    float far_z = std::max(far_plane, near_z * 2.0f);
    if (aspect < 1.0f) {
        // An upright view is framed for itself: a narrower cut of the 16:9 view's width (what the
        // table and the piles need) and, since that still leaves far more height than the scene
        // has to show, the extra height below the view's centre, over the table and the cards,
        // not over the drapes above her head.
        const float reference_half = std::tan(glm::radians(fov) * 0.5f);
        const float half_width = reference_half * reference_aspect * portrait_width_share;
        const float half_height = half_width / aspect;
        const float top = std::min(reference_half * portrait_top_share, half_height);
        projection_ = glm::frustum(-half_width * near_z, half_width * near_z, (top - 2.0f * half_height) * near_z,
                                   top * near_z, near_z, far_z);
        return;
    }
    // The field of view is vertical for a 16:9 view and wider ones. A narrower window keeps the
    // 16:9 view's horizontal extent and sees more above and below instead, so what lies at the
    // sides of the table never leaves the picture.
    if (aspect < reference_aspect) {
        float half = std::atan(std::tan(glm::radians(fov) * 0.5f) * reference_aspect / aspect);
        fov = std::min(glm::degrees(2.0f * half), 179.0f);
    }
    projection_ = glm::perspective(glm::radians(fov), aspect, near_z, far_z);
}

ViewCamera ViewCamera::of(const rt::Camera& camera, glm::ivec2 pixels) {
    return ViewCamera(camera.transform().local_to_world(), camera.fov_degrees, camera.near_plane, camera.far_plane,
                      pixels);
}

Ray ViewCamera::ray_through(glm::vec2 pixel) const {
    glm::vec2 ndc{pixel.x / static_cast<float>(pixels_.x) * 2.0f - 1.0f,
                  1.0f - pixel.y / static_cast<float>(pixels_.y) * 2.0f};
    glm::mat4 inverse = glm::inverse(projection_ * view_);
    glm::vec4 near_point = inverse * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 far_point = inverse * glm::vec4(ndc, 1.0f, 1.0f);
    glm::vec3 a = glm::vec3(near_point) / near_point.w;
    glm::vec3 b = glm::vec3(far_point) / far_point.w;
    // The ray starts at the eye so that objects nearer than the near plane still count.
    return {position_, glm::normalize(b - a)};
}

std::optional<glm::vec2> ViewCamera::project(glm::vec3 world) const {
    glm::vec4 clip = projection_ * view_ * glm::vec4(world, 1.0f);
    if (clip.w <= 1e-6f) return std::nullopt;
    glm::vec3 ndc = glm::vec3(clip) / clip.w;
    return glm::vec2((ndc.x + 1.0f) * 0.5f * static_cast<float>(pixels_.x),
                     (1.0f - ndc.y) * 0.5f * static_cast<float>(pixels_.y));
}

rt::Camera* find_active_camera(const rt::Scene& scene) {
    for (rt::SceneObject* object : scene.all_objects()) {
        if (!object->active_in_hierarchy()) continue;
        if (auto* camera = object->get_component<rt::Camera>()) return camera;
    }
    return nullptr;
}

std::optional<float> intersect_box(const Ray& ray, const glm::mat4& object_world, glm::vec3 center, glm::vec3 size) {
    // Work in the box's local space. The direction is not renormalised there, so the ray
    // parameter stays the world distance even under scale.
    if (std::abs(glm::determinant(object_world)) < 1e-12f) return std::nullopt;  // a flattened object
    glm::mat4 to_local = glm::inverse(object_world);
    glm::vec3 origin = glm::vec3(to_local * glm::vec4(ray.origin, 1.0f));
    glm::vec3 direction = glm::vec3(to_local * glm::vec4(ray.direction, 0.0f));
    glm::vec3 half = glm::abs(size) * 0.5f;
    glm::vec3 lo = center - half;
    glm::vec3 hi = center + half;

    float t_min = 0.0f;
    float t_max = std::numeric_limits<float>::max();
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(direction[axis]) < 1e-12f) {
            if (origin[axis] < lo[axis] || origin[axis] > hi[axis]) return std::nullopt;
            continue;
        }
        float t1 = (lo[axis] - origin[axis]) / direction[axis];
        float t2 = (hi[axis] - origin[axis]) / direction[axis];
        if (t1 > t2) std::swap(t1, t2);
        t_min = std::max(t_min, t1);
        t_max = std::min(t_max, t2);
        if (t_min > t_max) return std::nullopt;
    }
    return t_min;
}

}  // namespace fe
