#pragma once
// Audio source: one clip, played from its start by `play`, stopped by `stop`. A clip that does
// not loop stops by itself after its length (when the length is known). The front-end's mixer
// follows the state: each new `play_count` starts the clip, `playing` false silences it.

#include "runtime/schema/component_schema.h"

namespace rt {

class AudioSource : public Component {
public:
    static void describe(ComponentSchema<AudioSource>& s);

    AudioClip clip;
    bool loop = false;
    float volume = 1.0f;
    bool play_on_awake = false;

    void awake() override;
    /// Plays the clip from its start (again, if it was playing).
    void play();
    void stop();
    bool is_playing() const { return playing_; }
    /// How many times `play` has been called; the mixer starts the clip on each change.
    int play_count() const { return play_count_; }
    /// Seconds since the last `play`.
    double position_seconds() const { return position_; }

    void advance(float delta_seconds) override;
    void dump_state(nlohmann::json& out) const override;

private:
    bool playing_ = false;
    int play_count_ = 0;
    double position_ = 0;
};

}  // namespace rt
