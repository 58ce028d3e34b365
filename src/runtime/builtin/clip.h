#pragma once
// Clip: the interface elements on this object and on every object under it show only inside
// `rect` (placed by its anchor like any element), and their buttons take the pointer only there.
// A scrolled list is cut at its panel's edge this way, so a row half out of view shows its
// visible half instead of vanishing. Clips nested in clips show the part inside both.

#include "runtime/builtin/ui_rect.h"
#include "runtime/schema/component_schema.h"

namespace rt {

class Clip : public Component {
public:
    static void describe(ComponentSchema<Clip>& s);

    glm::vec4 rect{0.0f, 0.0f, canvas_width, canvas_height};
    glm::vec2 anchor = default_anchor;
};

}  // namespace rt
