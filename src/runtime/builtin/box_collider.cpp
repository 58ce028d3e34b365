/*
 * Exposes the tap box and its keys to the schema by name.
 */
#include "runtime/builtin/box_collider.h"

namespace rt {

void BoxCollider::describe(ComponentSchema<BoxCollider>& s) {
    s.field("center", &BoxCollider::center);
    s.field("size", &BoxCollider::size);
    s.field("keys", &BoxCollider::keys);
}

}  // namespace rt
