#pragma once
// Our own small mixer: the sounds that play now, summed into one stereo float stream at the
// device's rate. Each sound reads its clip through a `SoundReader` (resampled linearly from the
// clip's rate) and has its own volume; a sound that does not loop ends by itself at its clip's
// end. It knows nothing of devices: the desktop's audio callback calls `mix` on SDL's audio
// thread, tests call it directly. Every call takes one lock, held only for the mixing of one
// buffer or one change of the sounds.

#include <memory>
#include <mutex>
#include <vector>

#include "frontend/sound_data.h"

namespace fe {

class SoundMixer {
public:
    explicit SoundMixer(int device_rate);
    ~SoundMixer();
    SoundMixer(const SoundMixer&) = delete;
    SoundMixer& operator=(const SoundMixer&) = delete;

    /// The rate `mix` writes at; sounds started afterwards are resampled to it.
    void set_device_rate(int device_rate);
    /// Starts a sound; returns its handle (handles are never reused), or -1 for a null reader.
    int play(std::unique_ptr<SoundReader> reader, float volume);
    /// Stops the sound of `handle`; nothing for a sound that ended or never was.
    void stop(int handle);
    void set_volume(int handle, float volume);
    /// Whether the sound of `handle` still plays.
    bool is_playing(int handle) const;
    /// Writes `frames` stereo frames (left, right) to `out`: the sum of every sound, clipped to
    /// [-1, 1]; silence when nothing plays.
    void mix(float* out, int frames);

private:
    struct Voice;
    mutable std::mutex mutex_;
    int device_rate_;
    int next_handle_ = 1;
    std::vector<std::unique_ptr<Voice>> voices_;
};

}  // namespace fe
