#pragma once
// Makes the mixer follow the scene's audio sources. Each frame, for every audio source: when its
// `play_count` went up, its clip starts from the beginning (looping when the source loops; the
// sound it was playing stops first; a clip that does not loop plays out even if the runtime
// already counts it as finished after a long frame); when `is_playing` goes from true to false, its sound stops. A
// source on a hidden object keeps its sound, as a playing sound does not depend on visibility; a replaced scene's
// sounds all stop.
//
// The mixer itself sits behind `AudioBackend`, so the rules are tested without a sound device.

#include <cstdint>
#include <string>
#include <unordered_map>

namespace rt {
class AudioSource;
class Scene;
}  // namespace rt

namespace fe {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// Starts `clip_path` (under the assets folder) from its start; returns a handle, or -1 when
    /// it cannot be played (missing clip, no free channel).
    virtual int play(const std::string& clip_path, bool loop, float volume) = 0;
    /// Stops the sound of `handle` if it still plays that sound.
    virtual void stop(int handle) = 0;
    virtual void set_volume(int handle, float volume) = 0;
};

class AudioFollower {
public:
    explicit AudioFollower(AudioBackend& backend) : backend_(backend) {}

    /// Brings the backend in line with `scene` (call once a frame, after the engine's frame).
    /// While `quiet` (a full-screen ad covers the table) every sound is held at no volume, and
    /// sounds started meanwhile start at none; afterwards each has its own volume back.
    void sync(const rt::Scene& scene, bool quiet = false);
    /// Stops everything (the window is closing).
    void stop_all();

private:
    struct SourceState {
        int seen_play_count = 0;
        int handle = -1;
        float volume = 1.0f;
        bool was_playing = false;
        bool seen = false;
    };

    AudioBackend& backend_;
    std::uint64_t serial_ = 0;
    std::unordered_map<const rt::AudioSource*, SourceState> sources_;
};

}  // namespace fe
