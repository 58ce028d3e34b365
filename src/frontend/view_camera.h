#pragma once
// The view the 3D scene is drawn from and taps are cast along: a camera object's world pose
// (looking down its local -Z, y up), its vertical field of view and clip planes, and the
// drawable's aspect. Pixel coordinates here are drawable pixels, origin top left, y down.

#include <optional>

#include <glm/glm.hpp>

namespace rt {
class Camera;
class Scene;
class SceneObject;
}  // namespace rt

namespace fe {

struct Ray {
    glm::vec3 origin;
    glm::vec3 direction;  // unit length
};

class ViewCamera {
public:
    /// The shape the scene's vertical fields of view are meant for (16:9).
    static constexpr float reference_aspect = 16.0f / 9.0f;
    /// An upright view (narrower than tall) shows this share of the 16:9 view's width...
    static constexpr float portrait_width_share = 0.6f;
    /// ...and above its centre this share of the 16:9 view's upper half; the rest of its height
    /// lies below, over the table.
    static constexpr float portrait_top_share = 1.1f;

    /// A camera at `world` (its scale is ignored) for a drawable of `pixels`. `fov_degrees` is
    /// the vertical field of view at `reference_aspect` and wider; a narrower drawable widens it
    /// so that the horizontal field of view stays the reference one, down to a square; an upright
    /// drawable gets a frame of its own (see `portrait_width_share`).
    ViewCamera(const glm::mat4& world, float fov_degrees, float near_plane, float far_plane, glm::ivec2 pixels);
    /// The view of `camera`'s object.
    static ViewCamera of(const rt::Camera& camera, glm::ivec2 pixels);

    const glm::mat4& view() const { return view_; }
    const glm::mat4& projection() const { return projection_; }
    glm::mat4 view_projection() const { return projection_ * view_; }
    glm::vec3 position() const { return position_; }
    glm::vec3 forward() const { return forward_; }
    glm::vec3 right() const { return right_; }
    glm::vec3 up() const { return up_; }
    glm::ivec2 pixels() const { return pixels_; }

    /// The ray through a pixel position (pixel centres at +0.5).
    Ray ray_through(glm::vec2 pixel) const;
    /// The pixel position of a world point, or nothing when it lies behind the camera.
    std::optional<glm::vec2> project(glm::vec3 world) const;

private:
    glm::mat4 view_;
    glm::mat4 projection_;
    glm::vec3 position_;
    glm::vec3 forward_;
    glm::vec3 right_;
    glm::vec3 up_;
    glm::ivec2 pixels_;
};

/// The first camera in scene order whose object is active in the hierarchy, or null.
rt::Camera* find_active_camera(const rt::Scene& scene);

/// Distance along `ray` to the box (centre, size) given in the local space of `object_world`,
/// or nothing on a miss. A ray starting inside the box hits at 0.
std::optional<float> intersect_box(const Ray& ray, const glm::mat4& object_world, glm::vec3 center, glm::vec3 size);

}  // namespace fe
