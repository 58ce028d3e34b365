#pragma once
// The desktop's audio backend: our own mixer (`SoundMixer`) on SDL's audio device. Opening it
// tries the machine's sound device first; when there is none (SDL's default driver fails), it
// falls back to SDL's "dummy" driver, so the app runs the same, silently.
//
// It plays PCM WAV and Ogg Vorbis and nothing else, so no decoder library beyond stb_vorbis is
// ever loaded. Every file's header is checked before it is decoded; a missing or damaged file
// is reported once, with its name, and stays silent for the run. Short clips and the compressed
// music are kept in memory once read; the music is decoded as it plays. Closing pauses the device
// (so the mixer is no longer called) but does not close it: closing waits for SDL's audio thread
// to sleep out its buffer, and the device goes with the process.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "frontend/audio_follower.h"
#include "frontend/sound_data.h"
#include "frontend/sound_mixer.h"

namespace fe {

class SdlAudioBackend : public AudioBackend {
public:
    explicit SdlAudioBackend(std::string assets_dir);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;  // owns the device's mixer
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    /// Opens the audio device (falling back to the dummy driver); false when even the dummy
    /// driver fails (then every sound is silently skipped). Call it on the thread that runs the
    /// window's events: SDL does not say that its audio subsystem may be started on another
    /// thread while that one pumps them. A sound server's device can take longer than a frame to
    /// open, so the window opens it once its first frame is on screen.
    bool open();
    /// Whether the device is open.
    bool is_open() const { return open_; }
    /// The SDL audio driver in use ("pulseaudio", "alsa", "dummy"...).
    std::string driver() const;
    /// The device's rate in frames a second (0 before it is open).
    int device_rate() const { return device_rate_; }

    int play(const std::string& clip_path, bool loop, float volume) override;
    void stop(int handle) override;
    void set_volume(int handle, float volume) override;
    /// Whether the sound of `handle` still plays (a clip that does not loop ends by itself).
    bool is_playing(int handle) const { return mixer_ && mixer_->is_playing(handle); }

private:
    /// The clip at `clip_path`, read once; null (reported once) for one that cannot be played.
    std::shared_ptr<const SoundData> sound(const std::string& clip_path);

    std::string assets_dir_;
    bool open_ = false;
    std::uint32_t device_ = 0;  // SDL_AudioDeviceID
    int device_rate_ = 0;
    std::unique_ptr<SoundMixer> mixer_;
    std::map<std::string, std::shared_ptr<const SoundData>, std::less<>> sounds_;
};

}  // namespace fe
