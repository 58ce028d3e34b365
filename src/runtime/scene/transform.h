#pragma once
// A scene object's place: local position, rotation (unit quaternion) and scale relative to the
// parent, and the world values derived through the parents.
//
// Euler angles are in degrees and compose as a rotation about Z, then about X, then about Y,
// each about the fixed world axes (q = qY * qX * qZ). Angles read back lie in [0, 360).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace rt {

class SceneObject;

/// The quaternion for Euler angles in degrees (Z, then X, then Y, about fixed axes).
glm::quat euler_to_quat(glm::vec3 degrees);
/// Euler angles in degrees, each in [0, 360), that give `q` back under `euler_to_quat`.
glm::vec3 quat_to_euler(glm::quat q);

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;  // it belongs to exactly one object
    Transform& operator=(const Transform&) = delete;

    SceneObject& object() const { return *owner_; }
    /// The parent's transform, or null at the root.
    Transform* parent() const;

    glm::vec3 local_position() const { return local_position_; }
    glm::quat local_rotation() const { return local_rotation_; }
    glm::vec3 local_scale() const { return local_scale_; }
    glm::vec3 local_euler() const { return quat_to_euler(local_rotation_); }

    void set_local_position(glm::vec3 p) { local_position_ = p; }
    void set_local_rotation(glm::quat q) { local_rotation_ = glm::normalize(q); }
    void set_local_euler(glm::vec3 degrees) { local_rotation_ = euler_to_quat(degrees); }
    void set_local_scale(glm::vec3 s) { local_scale_ = s; }

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 euler() const { return quat_to_euler(rotation()); }
    /// Sets the world position; the local position becomes whatever gives it under the parent.
    void set_position(glm::vec3 world);
    void set_rotation(glm::quat world);

    /// Local-to-world matrix (translation, rotation, scale through every parent).
    glm::mat4 local_to_world() const;

private:
    SceneObject* owner_;
    glm::vec3 local_position_{0.0f};
    glm::quat local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 local_scale_{1.0f};
};

}  // namespace rt
