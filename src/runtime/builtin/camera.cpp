/*
 * Names the camera's lens, clear colour and backdrop fields for the schema; it computes nothing
 * itself.
 */
#include "runtime/builtin/camera.h"

namespace rt {

void Camera::describe(ComponentSchema<Camera>& s) {
    s.field("fov_degrees", &Camera::fov_degrees);
    s.field("near_plane", &Camera::near_plane);
    s.field("far_plane", &Camera::far_plane);
    s.field("clear_color", &Camera::clear_color);
    s.field("backdrop", &Camera::backdrop);
}

}  // namespace rt
