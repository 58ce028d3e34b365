#pragma once
// Box collider: the box (in the object's local space) that a tap's ray is tested against, and
// the keys that tap the object as a click on the box would.

#include <string>
#include <vector>

#include "runtime/schema/component_schema.h"

namespace rt {

class BoxCollider : public Component {
public:
    static void describe(ComponentSchema<BoxCollider>& s);

    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
    /// Key names (as the runtime names keys: "1", "keypad_1"...) that tap this object while it
    /// is active; the first such object in scene order takes the key.
    std::vector<std::string> keys;
};

}  // namespace rt
