#include "runtime/builtin/box_collider.h"

namespace rt {

void BoxCollider::describe(ComponentSchema<BoxCollider>& s) {
    s.field("center", &BoxCollider::center);
    s.field("size", &BoxCollider::size);
    s.field("keys", &BoxCollider::keys);
    s.field("highlight", &BoxCollider::highlight);
}

void BoxCollider::dump_state(nlohmann::json& out) const { out["hovered"] = hovered; }

}  // namespace rt
