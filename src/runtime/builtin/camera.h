#pragma once
// Camera: the viewpoint the front-end draws the scene from (its object's world pose, looking
// down its local -Z axis) and the ray that taps are cast along.

#include "runtime/schema/component_schema.h"

namespace rt {

class Camera : public Component {
public:
    static void describe(ComponentSchema<Camera>& s);

    float fov_degrees = 50.0f;  // vertical field of view
    float near_plane = 0.05f;
    float far_plane = 50.0f;
    glm::vec4 clear_color{0.05f, 0.03f, 0.06f, 1.0f};
    /// The backdrop the front-end draws around the scene, by its name in the engine's library
    /// (runtime/builtin/backdrop.h); "" draws nothing but the clear colour.
    std::string backdrop;
};

}  // namespace rt
