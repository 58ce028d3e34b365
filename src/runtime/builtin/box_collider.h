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
    /// The front-end marks the box while the pointer is over it and its object takes taps, and
    /// labels it with its first key once the keyboard has been used.
    bool highlight = false;
    /// Written by the front-end each frame: the pointer is over the box and it would take a tap.
    bool hovered = false;

    void dump_state(nlohmann::json& out) const override;
};

}  // namespace rt
