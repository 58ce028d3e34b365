#pragma once
// The audio backend on SDL2_mixer. Opening it tries the machine's sound device first; when
// there is none (SDL's default driver fails), it falls back to SDL's "dummy" driver, so the app
// runs the same, silently. Clips are decoded once (Mix_LoadWAV) and kept for the run.

#include <map>
#include <string>

#include "frontend/audio_follower.h"

struct Mix_Chunk;

namespace fe {

class SdlMixerBackend : public AudioBackend {
public:
    explicit SdlMixerBackend(std::string assets_dir);
    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;   // owns the mixer and its chunks
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

    /// Opens the mixer (falling back to the dummy driver); false only when even that fails.
    bool open();
    bool is_open() const { return open_; }
    /// The SDL audio driver in use ("pulseaudio", "alsa", "dummy"...).
    std::string driver() const;

    int play(const std::string& clip_path, bool loop, float volume) override;
    void stop(int handle) override;
    void set_volume(int handle, float volume) override;

private:
    Mix_Chunk* chunk(const std::string& clip_path);

    std::string assets_dir_;
    bool open_ = false;
    std::map<std::string, Mix_Chunk*, std::less<>> chunks_;   // null for a clip that failed
    // Handles are never reused; a channel remembers the handle of the sound it was given last,
    // so stopping a sound that ended never silences the one that took its channel.
    int next_handle_ = 1;
    std::map<int, int> channel_of_handle_;
    std::map<int, int> handle_on_channel_;
};

}  // namespace fe
