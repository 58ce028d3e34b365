#include "runtime/builtin/light.h"

#include <cmath>

namespace rt {

void Light::describe(ComponentSchema<Light>& s) {
    s.field("kind", &Light::kind);
    s.field("color", &Light::color);
    s.field("intensity", &Light::intensity);
    s.field("range", &Light::range);
    s.field("flicker", &Light::flicker);
    s.field("flicker_phase", &Light::flicker_phase);
    s.field("flame", &Light::flame);
}

float Light::brightness(double seconds) const {
    if (flicker == 0.0f) return intensity;
    // Two slow waves and a quicker one: never quite periodic to the eye.
    auto t = static_cast<float>(seconds);
    float k = flicker_phase;
    float wave = 0.08f * std::sin(t * 7.3f + k) + 0.06f * std::sin(t * 13.1f + k * 2.3f) * std::sin(t * 2.1f + k);
    return intensity * (1.0f - flicker * 0.14f + flicker * wave);
}

float Light::mean_brightness() const {
    // The waves above average to nothing.
    return intensity * (1.0f - flicker * 0.14f);
}

}  // namespace rt
