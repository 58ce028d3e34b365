/*
 * Simulates the sparks of a scene's particle effects on the CPU, one pool per effect. A step drops
 * the pools of a replaced scene, ages and moves live particles, removes expired ones, emits new
 * ones, and finally discards pools whose effect was not met as active. Size and fade are worked
 * out from age on request, and a separate helper widens sparks too small to draw steadily.
 */
#include "frontend/particle_system.h"

#include <algorithm>
#include <cmath>

#include "runtime/builtin/particle_effect.h"
#include "runtime/scene/scene.h"
#include "runtime/scene/scene_object.h"

namespace fe {

float Particle::current_size() const {
    // A lifetime of zero or less counts as fully aged. At half its lifetime a particle has two
    // thirds of its starting size.
    float t = lifetime > 0 ? std::clamp(age / lifetime, 0.0f, 1.0f) : 1.0f;
    return size * (1.0f - t * (2.0f / 3.0f));
}

glm::vec4 Particle::current_color() const {
    float t = lifetime > 0 ? std::clamp(age / lifetime, 0.0f, 1.0f) : 1.0f;
    glm::vec4 c = color;
    c.a *= (1.0f - t) * (1.0f - t);
    return c;
}

VisibleSpark visible_spark(float size, float alpha, float metres_per_pixel, float min_pixels) {
    float least = min_pixels * metres_per_pixel;
    if (!(size > 0.0f) || size >= least) return {size, alpha};
    // Width 0.005 at 0.004 metres per pixel and 2.5 pixels gives a least of 0.01 and a ratio of
    // 0.5: width doubles, alpha drops to a quarter.
    float ratio = size / least;
    return {least, alpha * ratio * ratio};
}

ParticleSystem::ParticleSystem(std::uint32_t seed) : random_(seed) {}

void ParticleSystem::advance(const rt::Scene& scene, float delta_seconds) {
    if (scene.serial() != serial_) {
        serial_ = scene.serial();
        effects_.clear();  // the old scene's effects are gone; their keys would dangle
    }
    float dt = std::max(delta_seconds, 0.0f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    auto random_in_sphere = [&] {
        for (;;) {
            glm::vec3 v(unit(random_), unit(random_), unit(random_));
            if (glm::dot(v, v) <= 1.0f) return v;
        }
    };

    // Mark and sweep: an effect that is hidden or gone stays unmarked, and the last step erases it
    // without following its pointer.
    for (auto& [effect, state] : effects_) state.seen = false;
    for (rt::SceneObject* object : scene.all_objects()) {
        auto* effect = object->get_component<rt::ParticleEffect>();
        if (!effect) continue;
        if (!object->active_in_hierarchy()) continue;  // hidden: its particles vanish below
        EffectState& state = effects_[effect];
        state.seen = true;

        for (Particle& p : state.particles) {
            p.age += dt;
            p.position += p.velocity * dt;
        }
        std::erase_if(state.particles, [](const Particle& p) { return p.age >= p.lifetime; });

        if (!effect->is_playing() || !(effect->lifetime > 0) || !(effect->rate > 0)) {
            state.emit_debt = 0;
            continue;
        }
        state.emit_debt += effect->rate * dt;
        auto count = static_cast<std::size_t>(state.emit_debt);
        // At rate 30 and steps of 0.016 s the debt runs 0.48, 0.96, 1.44: the third step emits one
        // and keeps 0.44. Particles refused by the cap are not owed later.
        state.emit_debt -= static_cast<float>(count);
        glm::vec3 origin = object->transform().position();
        for (std::size_t k = 0; k < count && state.particles.size() < max_particles_per_effect; ++k) {
            Particle p;
            glm::vec3 direction = random_in_sphere();
            if (glm::dot(direction, direction) > 1e-8f) direction = glm::normalize(direction);
            // An upward y becomes y + 0.3 and a downward one becomes 0.3, so the vector is never
            // zero when normalized below.
            direction.y = std::abs(direction.y) * 0.5f + 0.5f * direction.y + 0.3f;
            p.position = origin + random_in_sphere() * effect->radius;
            p.velocity = glm::normalize(direction) * effect->speed;
            // Particles born during this step have already lived part of it.
            p.age = dt * (static_cast<float>(k) + 0.5f) / static_cast<float>(count);
            p.lifetime = effect->lifetime * (0.75f + 0.25f * (unit(random_) * 0.5f + 0.5f));
            p.size = effect->size;
            p.color = effect->color;
            state.particles.push_back(p);
        }
    }
    std::erase_if(effects_, [](const auto& entry) { return !entry.second.seen; });
}

// The pointers lead into the pools, so they hold only until the next advance.
std::vector<const Particle*> ParticleSystem::particles() const {
    std::vector<const Particle*> out;
    for (const auto& [effect, state] : effects_)
        for (const Particle& p : state.particles) out.push_back(&p);
    return out;
}

std::size_t ParticleSystem::particle_count() const {
    std::size_t n = 0;
    for (const auto& [effect, state] : effects_) n += state.particles.size();
    return n;
}

}  // namespace fe
