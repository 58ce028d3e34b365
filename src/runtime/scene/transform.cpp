/*
 * Converts between Euler angles and quaternions and derives world values from local ones. Only
 * local values are stored: each world getter recurses through the parents on every call, and each
 * world setter applies the inverse of the parent's world value to find the local one. Nothing is
 * cached, so moving a parent needs no notice to its children.
 */
#include "runtime/scene/transform.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "runtime/scene/scene_object.h"

namespace rt {
namespace {

float wrap_degrees(float a) {
    float w = std::fmod(a, 360.0f);
    if (w < 0) w += 360.0f;
    // Adding 360 to a tiny negative such as -0.000001 rounds to exactly 360 in a float, which
    // would break the half-open range; this brings it back to 0.
    if (w >= 360.0f) w -= 360.0f;
    return w + 0.0f;  // never -0
}

}  // namespace

glm::quat euler_to_quat(glm::vec3 degrees) {
    glm::vec3 r = glm::radians(degrees);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

glm::vec3 quat_to_euler(glm::quat q) {
    // For R = Ry * Rx * Rz the matrix entry m[1][2] (row 1, column 2) is -sin(x); the other
    // angles follow from the entries beside it. glm matrices are column-major: m[col][row].
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    float sx = -m[2][1];
    // Rounding can push the entry just past 1 in size, and asin would then return NaN.
    sx = std::fmax(-1.0f, std::fmin(1.0f, sx));
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: only y + z (or y - z) is defined; put it all in y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {wrap_degrees(glm::degrees(x)), wrap_degrees(glm::degrees(y)), wrap_degrees(glm::degrees(z))};
}

Transform* Transform::parent() const {
    SceneObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

glm::mat4 Transform::local_to_world() const {
    // Read right to left: a point is scaled, then rotated, then moved.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), local_position_) * glm::mat4_cast(local_rotation_) *
                      glm::scale(glm::mat4(1.0f), local_scale_);
    if (const Transform* p = parent()) return p->local_to_world() * local;
    return local;
}

glm::vec3 Transform::position() const {
    if (const Transform* p = parent()) return glm::vec3(p->local_to_world() * glm::vec4(local_position_, 1.0f));
    return local_position_;
}

glm::quat Transform::rotation() const {
    if (const Transform* p = parent()) return glm::normalize(p->rotation() * local_rotation_);
    return local_rotation_;
}

void Transform::set_position(glm::vec3 world) {
    if (const Transform* p = parent()) {
        local_position_ = glm::vec3(glm::inverse(p->local_to_world()) * glm::vec4(world, 1.0f));
    } else {
        local_position_ = world;
    }
}

void Transform::set_rotation(glm::quat world) {
    world = glm::normalize(world);
    if (const Transform* p = parent()) {
        // Undoes rotation(), which computes parent * local, so the parent's inverse has to stand
        // on the left.
        local_rotation_ = glm::normalize(glm::inverse(p->rotation()) * world);
    } else {
        local_rotation_ = world;
    }
}

}  // namespace rt
