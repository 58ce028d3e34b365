#pragma once
// Image element: a rect of the canvas filled with a colour (alpha included), optionally
// multiplied by a region of a texture under the assets folder.

#include <string>

#include "runtime/builtin/ui_rect.h"
#include "runtime/schema/component_schema.h"

namespace rt {

class Image : public Component {
public:
    static void describe(ComponentSchema<Image>& s);

    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    std::string texture;                    // "" draws the plain colour
    glm::vec4 region{0.0f, 0.0f, 1.0f, 1.0f};   // u0, v0, u1, v1 of the texture
    glm::vec4 rect{0.0f, 0.0f, 100.0f, 100.0f};
    float corner_radius = 0.0f;             // canvas units; rounded panels
};

}  // namespace rt
