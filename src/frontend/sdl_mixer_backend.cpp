#include "frontend/sdl_mixer_backend.h"
#include "runtime/data/assets.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include <SDL.h>
#include <SDL_mixer.h>

#include "runtime/core/log.h"

namespace fe {

// The SDL2_mixer calls the backend makes, found in the library once it is loaded.
struct SdlMixerBackend::Api {
    void* library = nullptr;
    decltype(&::Mix_OpenAudio) open_audio = nullptr;
    decltype(&::Mix_AllocateChannels) allocate_channels = nullptr;
    decltype(&::Mix_LoadWAV_RW) load_wav_rw = nullptr;
    decltype(&::Mix_FreeChunk) free_chunk = nullptr;
    decltype(&::Mix_PlayChannelTimed) play_channel_timed = nullptr;
    decltype(&::Mix_Volume) volume = nullptr;
    decltype(&::Mix_HaltChannel) halt_channel = nullptr;
    decltype(&::Mix_LoadMUS) load_music = nullptr;
    decltype(&::Mix_FreeMusic) free_music = nullptr;
    decltype(&::Mix_PlayMusic) play_music = nullptr;
    decltype(&::Mix_PlayingMusic) playing_music = nullptr;
    decltype(&::Mix_HaltMusic) halt_music = nullptr;
    decltype(&::Mix_VolumeMusic) volume_music = nullptr;

    /// Loads the library; false (with SDL's error set) when it or one of its calls is missing.
    bool load() {
        library = SDL_LoadObject("libSDL2_mixer-2.0.so.0");
        if (!library) return false;
        return bind("Mix_OpenAudio", open_audio) && bind("Mix_AllocateChannels", allocate_channels) &&
               bind("Mix_LoadWAV_RW", load_wav_rw) && bind("Mix_FreeChunk", free_chunk) &&
               bind("Mix_PlayChannelTimed", play_channel_timed) && bind("Mix_Volume", volume) &&
               bind("Mix_HaltChannel", halt_channel) && bind("Mix_LoadMUS", load_music) &&
               bind("Mix_FreeMusic", free_music) && bind("Mix_PlayMusic", play_music) &&
               bind("Mix_PlayingMusic", playing_music) && bind("Mix_HaltMusic", halt_music) &&
               bind("Mix_VolumeMusic", volume_music);
    }

private:
    template <class F>
    bool bind(const char* name, F& out) {
        out = reinterpret_cast<F>(SDL_LoadFunction(library, name));
        return out != nullptr;
    }
};

namespace {

constexpr int channel_count = 16;

int mixer_volume(float volume) { return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME); }

// Whether this machine could have a sound device at all: sound cards, a sound server's socket,
// or a driver the user chose. When none is there, the default drivers would only fill standard
// error with their complaints before failing, so the dummy driver is used at once.
bool sound_device_possible() {
    if (const char* driver = std::getenv("SDL_AUDIODRIVER"); driver && *driver) return true;
    if (const char* server = std::getenv("PULSE_SERVER"); server && *server) return true;
    std::error_code ec;
    if (std::filesystem::exists("/dev/snd", ec)) return true;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        for (const char* socket : {"/pulse/native", "/pipewire-0"})
            if (std::filesystem::exists(std::string(runtime) + socket, ec)) return true;
    }
    return false;
}

}  // namespace

SdlMixerBackend::SdlMixerBackend(std::string assets_dir) : assets_dir_(std::move(assets_dir)) {}

SdlMixerBackend::~SdlMixerBackend() {
    if (opener_.joinable()) opener_.join();
    if (!open_) return;
    // Silence everything and release the sounds; the halts take the mixer's lock, so the audio
    // thread is done with them before they go.
    api_->halt_channel(-1);
    api_->halt_music();
    if (music_) api_->free_music(music_);
    for (auto& [path, chunk] : chunks_)
        if (chunk) api_->free_chunk(chunk);
    // NOTE: the device is left open on purpose. Closing it joins SDL's audio thread, which
    // sleeps out its current buffer first (tens of milliseconds at every quit); the window only
    // goes when the program ends, and the device ends with the process.
}

void SdlMixerBackend::open_in_background() {
    if (open_ || opener_.joinable()) return;
    opener_ = std::thread([this] {
        open();
        opening_done_ = true;
    });
}

bool SdlMixerBackend::is_open() {
    if (opener_.joinable()) {
        if (!opening_done_) return false;
        opener_.join();
    }
    return open_;
}

bool SdlMixerBackend::open() {
    if (open_) return true;
    if (!api_) {
        api_ = std::make_unique<Api>();
        if (!api_->load()) {
            rt::log_warning(std::string("no sound: SDL2_mixer cannot be loaded: ") + SDL_GetError());
            return false;
        }
    } else if (!api_->open_audio) {
        return false;  // the library was missing at the first try
    }
    auto open_device = [this] {
        if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        if (api_->open_audio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        return true;
    };
    // A hint rather than the environment: the opening may run beside threads that read it.
    if (!sound_device_possible()) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (!open_device()) {
        std::string reason = SDL_GetError();
        // No sound device here: run the same, silently, on SDL's dummy driver.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (!open_device()) {
            rt::log_warning("no sound: " + reason + "; the dummy driver failed too: " + SDL_GetError());
            return false;
        }
    }
    api_->allocate_channels(channel_count);
    open_ = true;
    return true;
}

std::string SdlMixerBackend::driver() const {
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "";
}

Mix_Chunk* SdlMixerBackend::chunk(const std::string& clip_path) {
    if (auto it = chunks_.find(clip_path); it != chunks_.end()) return it->second;
    Mix_Chunk* c = nullptr;
    if (rt::is_asset_path(clip_path)) {
        c = api_->load_wav_rw(SDL_RWFromFile((assets_dir_ + "/" + clip_path).c_str(), "rb"), 1);
        if (!c) rt::log_warning("sound \"" + rt::escape_for_log(clip_path) + "\" cannot be played: " + SDL_GetError());
    }
    chunks_.emplace(clip_path, c);
    return c;
}

bool SdlMixerBackend::play_streamed(const std::string& clip_path, bool loop, float volume, int handle) {
    if (!rt::is_asset_path(clip_path)) return false;
    const std::string file = assets_dir_ + "/" + clip_path;
    std::error_code ec;
    const std::uintmax_t bytes = std::filesystem::file_size(file, ec);
    if (ec || bytes < stream_from_bytes) return false;
    // One stream at a time: a long clip that comes while another one still plays is decoded
    // whole instead, so both are heard.
    if (music_ && api_->playing_music()) return false;
    api_->halt_music();
    if (music_) api_->free_music(std::exchange(music_, nullptr));
    music_ = api_->load_music(file.c_str());
    if (!music_) return false;
    api_->volume_music(mixer_volume(volume));
    if (api_->play_music(music_, loop ? -1 : 0) != 0) {
        api_->free_music(std::exchange(music_, nullptr));
        return false;
    }
    music_handle_ = handle;
    return true;
}

int SdlMixerBackend::play(const std::string& clip_path, bool loop, float volume) {
    if (!is_open()) return -1;
    const int handle = next_handle_;
    if (play_streamed(clip_path, loop, volume, handle)) return next_handle_++;
    Mix_Chunk* c = chunk(clip_path);
    if (!c) return -1;
    int channel = api_->play_channel_timed(-1, c, loop ? -1 : 0, -1);
    if (channel < 0) return -1;
    api_->volume(channel, mixer_volume(volume));
    ++next_handle_;
    if (auto old = handle_on_channel_.find(channel); old != handle_on_channel_.end())
        channel_of_handle_.erase(old->second);
    handle_on_channel_[channel] = handle;
    channel_of_handle_[handle] = channel;
    return handle;
}

void SdlMixerBackend::stop(int handle) {
    if (!is_open()) return;
    if (handle == music_handle_ && music_) {
        api_->halt_music();
        api_->free_music(std::exchange(music_, nullptr));
        music_handle_ = 0;
        return;
    }
    auto it = channel_of_handle_.find(handle);
    if (it == channel_of_handle_.end()) return;
    api_->halt_channel(it->second);
    handle_on_channel_.erase(it->second);
    channel_of_handle_.erase(it);
}

void SdlMixerBackend::set_volume(int handle, float volume) {
    if (!is_open()) return;
    if (handle == music_handle_ && music_) {
        api_->volume_music(mixer_volume(volume));
        return;
    }
    auto it = channel_of_handle_.find(handle);
    if (it == channel_of_handle_.end()) return;
    api_->volume(it->second, mixer_volume(volume));
}

}  // namespace fe
