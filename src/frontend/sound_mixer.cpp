/*
 * Mixes the playing sounds into the device's buffer. `play` wraps a reader in a `Voice`; `mix`,
 * called from the audio callback, has each voice resample its clip and add it to the output, then
 * drops those that ended. The mutex guards the voices, handles and device rate between that thread
 * and the callers.
 */
#include "frontend/sound_mixer.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

namespace fe {

// One playing sound: its reader, a small buffer of frames at the clip's rate, and the position
// between two of them for linear resampling.
struct SoundMixer::Voice {
    static constexpr int buffer_frames = 256;

    int handle = 0;
    float volume = 1.0f;
    std::unique_ptr<SoundReader> reader;
    double step = 1.0;      // clip frames per device frame
    double fraction = 1.0;  // position between `previous` and `next`, 1 to fetch the first pair
    std::array<float, 2> previous{};
    std::array<float, 2> next{};
    std::array<float, 2 * buffer_frames> buffer{};
    int buffered = 0;
    int used = 0;
    bool primed = false;
    bool ended = false;

    /// The clip's next frame into `next`; false at its end.
    bool advance() {
        // Both counts are in frames and start at 0, so the first call fills the buffer.
        if (used == buffered) {
            buffered = reader->read(buffer.data(), buffer_frames);
            used = 0;
            if (buffered <= 0) return false;
        }
        previous = next;
        next = {buffer[2 * used], buffer[2 * used + 1]};
        ++used;
        return true;
    }

    void add_to(float* out, int frames) {
        if (!primed) {
            // The first frame is both ends of the first interval.
            if (!advance()) {
                ended = true;
                return;
            }
            // `advance` has just shifted the initial zeros into `previous`; without this copy the
            // clip would ramp up from silence.
            previous = next;
            fraction = 0.0;
            primed = true;
        }
        for (int i = 0; i < frames; ++i) {
            // A loop, since a step above 1 can pass several clip frames: at 2.5, two are fetched
            // and 0.5 remains.
            while (fraction >= 1.0) {
                if (!advance()) {
                    ended = true;
                    return;
                }
                fraction -= 1.0;
            }
            const auto t = static_cast<float>(fraction);
            // With 0.2 before, 0.6 after and t = 0.25, the blend is 0.3; at volume 0.5 it adds
            // 0.15.
            out[2 * i] += volume * (previous[0] + (next[0] - previous[0]) * t);
            out[2 * i + 1] += volume * (previous[1] + (next[1] - previous[1]) * t);
            fraction += step;
        }
    }
};

SoundMixer::SoundMixer(int device_rate) : device_rate_(std::max(device_rate, 1)) {}

SoundMixer::~SoundMixer() = default;

// Voices already playing keep the step computed in `play`, so set the rate before the first sound
// starts.
void SoundMixer::set_device_rate(int device_rate) {
    std::lock_guard lock(mutex_);
    device_rate_ = std::max(device_rate, 1);
}

int SoundMixer::play(std::unique_ptr<SoundReader> reader, float volume) {
    if (!reader) return -1;
    auto voice = std::make_unique<Voice>();
    voice->volume = std::clamp(volume, 0.0f, 1.0f);
    std::lock_guard lock(mutex_);
    // A 22050 Hz clip on a 44100 Hz device steps by 0.5. The rate is kept at 1 or more, so this
    // never divides by zero.
    voice->step = static_cast<double>(reader->sample_rate()) / device_rate_;
    voice->reader = std::move(reader);
    voice->handle = next_handle_++;
    voices_.push_back(std::move(voice));
    return voices_.back()->handle;
}

void SoundMixer::stop(int handle) {
    std::unique_ptr<Voice> gone;  // its decoder is closed outside the lock
    {
        std::lock_guard lock(mutex_);
        auto it = std::find_if(voices_.begin(), voices_.end(), [&](const auto& v) { return v->handle == handle; });
        if (it == voices_.end()) return;
        gone = std::move(*it);
        voices_.erase(it);
    }
}

void SoundMixer::set_volume(int handle, float volume) {
    std::lock_guard lock(mutex_);
    for (auto& voice : voices_)
        if (voice->handle == handle) voice->volume = std::clamp(volume, 0.0f, 1.0f);
}

bool SoundMixer::is_playing(int handle) const {
    std::lock_guard lock(mutex_);
    return std::any_of(voices_.begin(), voices_.end(), [&](const auto& v) { return v->handle == handle && !v->ended; });
}

void SoundMixer::mix(float* out, int frames) {
    std::fill(out, out + 2 * frames, 0.0f);
    // Declared outside the locked block, so the finished voices and their decoders are destroyed
    // after the mutex is released.
    std::vector<std::unique_ptr<Voice>> ended;
    {
        std::lock_guard lock(mutex_);
        for (auto& voice : voices_) voice->add_to(out, frames);
        // A partition rather than `std::remove_if`, which would not keep the ended voices intact
        // to be moved out.
        auto first_ended =
            std::stable_partition(voices_.begin(), voices_.end(), [](const auto& v) { return !v->ended; });
        std::move(first_ended, voices_.end(), std::back_inserter(ended));
        voices_.erase(first_ended, voices_.end());
    }
    // Clamped only after summing: two voices at 0.8 reach 1.6 and come out as 1.0.
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace fe
