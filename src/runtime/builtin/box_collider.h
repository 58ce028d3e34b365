#pragma once
// Box collider: the box (in the object's local space) that a tap's ray is tested against.

#include "runtime/schema/component_schema.h"

namespace rt {

class BoxCollider : public Component {
public:
    static void describe(ComponentSchema<BoxCollider>& s);

    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
};

}  // namespace rt
