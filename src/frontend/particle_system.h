#pragma once
// The particles of the scene's particle effects, simulated by the front-end from each effect's
// fields: while an effect plays it emits `rate` particles a second in a sphere of `radius`
// around its object's world position, each moving at `speed` in a random direction (with a
// slight rise, as sparks do) and living `lifetime` seconds while it shrinks and fades. Particles
// stay in world space, so an effect that moves leaves a trail. When an effect stops, its live
// particles run out their lives; when its object is hidden or its scene replaced, they vanish.
//
// The front-end keeps its own random generator: drawing sparks must never change the game's.

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

namespace rt {
class ParticleEffect;
class Scene;
}  // namespace rt

namespace fe {

struct Particle {
    glm::vec3 position;
    glm::vec3 velocity;
    float age;
    float lifetime;
    float size;
    glm::vec4 color;

    /// Size and colour at the particle's age: it shrinks to a third and fades out.
    float current_size() const;
    glm::vec4 current_color() const;
};

/// A spark as the screen can show it. A billboard narrower than a couple of pixels covers a
/// different number of pixels from frame to frame as it moves, so tiny sparks twinkle; drawn no
/// smaller than `min_pixels` across, with its opacity lowered so that it gives off the same light
/// (size squared times opacity), it stays steady. Sizes are widths in metres.
struct VisibleSpark {
    float size;
    float alpha;
};
VisibleSpark visible_spark(float size, float alpha, float metres_per_pixel, float min_pixels = 2.5f);

class ParticleSystem {
public:
    explicit ParticleSystem(std::uint32_t seed = 7);

    /// Advances every effect of `scene` by `delta_seconds`: ages and moves live particles,
    /// emits for the playing ones. A different scene than last time starts from nothing.
    void advance(const rt::Scene& scene, float delta_seconds);
    /// Live particles, in no particular order.
    std::vector<const Particle*> particles() const;
    std::size_t particle_count() const;

    /// No effect emits more than this many particles at once, whatever its fields say.
    static constexpr std::size_t max_particles_per_effect = 2000;

private:
    struct EffectState {
        std::vector<Particle> particles;
        float emit_debt = 0;  // fractional particles owed to the next frame
        bool seen = false;
    };

    std::uint64_t serial_ = 0;
    std::unordered_map<const rt::ParticleEffect*, EffectState> effects_;
    std::minstd_rand random_;
};

}  // namespace fe
