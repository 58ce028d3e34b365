#pragma once
// Particle effect: emits while playing. The runtime keeps the state (playing, how often it was
// told to play, how long it has played); the front-end draws the particles from it.

#include "runtime/schema/component_schema.h"

namespace rt {

class ParticleEffect : public Component {
public:
    static void describe(ComponentSchema<ParticleEffect>& s);

    /// The largest `rate` a scene may set.
    static constexpr float max_rate = 10000.0f;

    glm::vec4 color{1.0f, 0.8f, 0.4f, 1.0f};
    float rate = 40.0f;     // particles per second while playing
    float lifetime = 0.6f;  // seconds a particle lives
    float size = 0.01f;     // scene units
    float speed = 0.05f;    // scene units per second
    float radius = 0.02f;   // emission sphere radius, scene units
    bool play_on_awake = false;

    void awake() override;
    void play();
    void stop();
    bool is_playing() const { return playing_; }
    int play_count() const { return play_count_; }
    /// Seconds since the effect last started playing.
    double playing_seconds() const { return elapsed_; }

    void advance(float delta_seconds) override;
    void dump_state(nlohmann::json& out) const override;

private:
    bool playing_ = false;
    int play_count_ = 0;
    double elapsed_ = 0;
};

}  // namespace rt
