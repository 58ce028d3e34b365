#pragma once
// Light: a light the front-end shades the 3D view with. A point light shines from its object's
// world position and fades out over `range` metres; an ambient light lights everything equally
// from nowhere in particular. A light may flicker as a flame does, and may show a small flame
// where it burns. A scene with no light at all is lit by a plain white light from the viewer.

#include <string>

#include "runtime/schema/component_schema.h"

namespace rt {

class Light : public Component {
public:
    static void describe(ComponentSchema<Light>& s);

    std::string kind = "point";  // "point" or "ambient"
    glm::vec3 color{1.0f};
    float intensity = 1.0f;
    float range = 3.0f;  // metres (point lights)
    /// How unsteady the light is: 0 steady, 1 a candle flame's flicker (its brightness wanders
    /// between about 72% and 100% of `intensity`).
    float flicker = 0.0f;
    /// Offsets the flicker in time, so that neighbouring flames do not flicker in step.
    float flicker_phase = 0.0f;
    bool flame = false;  // the front-end draws a small flame at the light

    bool is_ambient() const { return kind == "ambient"; }
    /// The light's strength at `seconds` of scene time: `intensity` times its flicker.
    float brightness(double seconds) const;
    /// The flicker's mean over time: what a steady light of the same warmth would give.
    float mean_brightness() const;
};

}  // namespace rt
