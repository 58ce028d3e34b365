#pragma once
// The audio backend on SDL2_mixer. Opening it tries the machine's sound device first; when
// there is none (SDL's default driver fails), it falls back to SDL's "dummy" driver, so the app
// runs the same, silently.
//
// SDL2_mixer and the codec libraries under it are opened with dlopen by `open`, which the window
// calls once the first frame is on screen, so they cost nothing before it. A long clip (the
// music) is streamed from its file as the mixer's one music stream, never decoded whole; short
// clips are decoded once and kept for the run. Closing does not wait for the audio thread to
// wind down: the program is ending, and the device goes with the process.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "frontend/audio_follower.h"

struct Mix_Chunk;
struct _Mix_Music;  // NOLINT(bugprone-reserved-identifier): SDL_mixer's own name for the type

namespace fe {

class SdlMixerBackend : public AudioBackend {
public:
    explicit SdlMixerBackend(std::string assets_dir);
    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;  // owns the mixer and its chunks
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

    /// Loads SDL2_mixer and opens the mixer (falling back to the dummy driver); false when the
    /// library is missing or even the dummy driver fails (then every sound is silently skipped).
    bool open();
    /// Runs `open` on a thread of its own (loading the library and opening the device take
    /// longer than a frame); `is_open` says when it is done.
    void open_in_background();
    /// Whether the mixer is open; false while a background opening is still under way.
    bool is_open();
    /// The SDL audio driver in use ("pulseaudio", "alsa", "dummy"...).
    std::string driver() const;

    /// Files at least this long are streamed rather than decoded whole.
    static constexpr std::uintmax_t stream_from_bytes = 512 * 1024;

    int play(const std::string& clip_path, bool loop, float volume) override;
    /// Whether the sound of `handle` is the one on the music stream now.
    bool is_streamed(int handle) const { return music_ && handle == music_handle_; }
    void stop(int handle) override;
    void set_volume(int handle, float volume) override;

private:
    struct Api;
    Mix_Chunk* chunk(const std::string& clip_path);
    /// Starts `clip_path` on the music stream; false when it cannot (then it plays as a chunk).
    bool play_streamed(const std::string& clip_path, bool loop, float volume, int handle);

    std::string assets_dir_;
    std::unique_ptr<Api> api_;
    std::thread opener_;
    std::atomic<bool> opening_done_{false};
    bool open_ = false;
    std::map<std::string, Mix_Chunk*, std::less<>> chunks_;  // null for a clip that failed
    // Handles are never reused; a channel remembers the handle of the sound it was given last,
    // so stopping a sound that ended never silences the one that took its channel.
    int next_handle_ = 1;
    std::map<int, int> channel_of_handle_;
    std::map<int, int> handle_on_channel_;
    _Mix_Music* music_ = nullptr;  // the streamed clip, while it plays
    int music_handle_ = 0;         // its handle (0: none)
};

}  // namespace fe
