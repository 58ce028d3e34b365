#include "runtime/builtin/particle_effect.h"

namespace rt {

void ParticleEffect::describe(ComponentSchema<ParticleEffect>& s) {
    s.field("color", &ParticleEffect::color);
    s.field("rate", &ParticleEffect::rate);
    s.field("lifetime", &ParticleEffect::lifetime);
    s.field("size", &ParticleEffect::size);
    s.field("speed", &ParticleEffect::speed);
    s.field("radius", &ParticleEffect::radius);
    s.field("play_on_awake", &ParticleEffect::play_on_awake);
    s.message("play", &ParticleEffect::play);
    s.message("stop", &ParticleEffect::stop);
    s.check([](const ParticleEffect& e, CheckContext& ctx) {
        // The emitter turns rate x frame time into a particle count; a rate beyond any effect's
        // needs would overflow that count.
        if (!(e.rate >= 0 && e.rate <= max_rate))
            ctx.issue(LoadError::bad_content, "rate",
                      "expected 0 to " + std::to_string(static_cast<int>(max_rate)) + " particles per second");
    });
}

void ParticleEffect::awake() {
    if (play_on_awake) play();
}

void ParticleEffect::play() {
    // Telling a playing effect to play again keeps it running; its emission does not restart.
    if (!playing_) elapsed_ = 0;
    playing_ = true;
    ++play_count_;
}

void ParticleEffect::stop() { playing_ = false; }

void ParticleEffect::advance(float delta_seconds) {
    if (playing_) elapsed_ += delta_seconds;
}

void ParticleEffect::dump_state(nlohmann::json& out) const {
    out["playing"] = playing_;
    out["play_count"] = play_count_;
}

}  // namespace rt
