/*
 * Tracks playback as plain state, a flag, a start counter and a position, and outputs no sound
 * itself.
 */
#include "runtime/builtin/audio_source.h"

namespace rt {

void AudioSource::describe(ComponentSchema<AudioSource>& s) {
    s.field("clip", &AudioSource::clip);
    s.field("loop", &AudioSource::loop);
    s.field("volume", &AudioSource::volume);
    s.field("play_on_awake", &AudioSource::play_on_awake);
    s.message("play", &AudioSource::play);
    s.message("stop", &AudioSource::stop);
}

void AudioSource::awake() {
    if (play_on_awake) play();
}

void AudioSource::play() {
    playing_ = true;
    // Replaying leaves `playing_` true, so only this counter reveals the restart.
    ++play_count_;
    position_ = 0;
}

void AudioSource::stop() {
    playing_ = false;
    position_ = 0;
}

void AudioSource::advance(float delta_seconds) {
    if (!playing_) return;
    position_ += delta_seconds;
    // A duration of 0 never ends the clip here; it runs until `stop`.
    if (!loop && clip.duration_seconds > 0 && position_ >= clip.duration_seconds) playing_ = false;
}

void AudioSource::dump_state(nlohmann::json& out) const {
    out["playing"] = playing_;
    out["play_count"] = play_count_;
}

}  // namespace rt
