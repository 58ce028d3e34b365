#pragma once
// Image element: a rect of the canvas filled with a colour (alpha included), optionally
// multiplied by a region of a texture under the assets folder. A control whose code marks a state
// by dimming the colour (the music horn) may also name a second picture for that state, so the
// state reads by its shape and not by opacity alone.

#include <string>

#include "runtime/builtin/ui_rect.h"
#include "runtime/schema/component_schema.h"

namespace rt {

class Image : public Component {
public:
    static void describe(ComponentSchema<Image>& s);

    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    std::string texture;  // "" draws the plain colour
    /// Drawn instead of `texture` while the colour's alpha is below `dimmed_below`; "" never.
    std::string texture_dimmed;
    static constexpr float dimmed_below = 0.5f;
    glm::vec4 region{0.0f, 0.0f, 1.0f, 1.0f};  // u0, v0, u1, v1 of the texture
    glm::vec4 rect{0.0f, 0.0f, 100.0f, 100.0f};
    glm::vec2 anchor = default_anchor;  // where in the window the rect keeps its place (ui_rect.h)
    float corner_radius = 0.0f;         // canvas units; rounded panels
    /// 0 draws the image over the 3D scene like every interface element. A positive value (metres)
    /// stands it that far in front of the camera instead, as an opaque panel: it hides what lies
    /// beyond and spares its drawing, and whatever comes nearer (a card brought up to the
    /// reading sheet) shows over it.
    float distance = 0.0f;

    /// The picture to draw now: `texture_dimmed` when it is set and the colour is dimmed.
    const std::string& shown_texture() const;
};

}  // namespace rt
