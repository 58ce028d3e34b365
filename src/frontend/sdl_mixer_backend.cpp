#include "frontend/sdl_mixer_backend.h"
#include "runtime/data/assets.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <SDL.h>
#include <SDL_mixer.h>

#include "runtime/core/log.h"

namespace fe {

namespace {

constexpr int channel_count = 16;

bool open_device() {
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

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
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixerBackend::open() {
    if (open_) return true;
    if (!sound_device_possible()) setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!open_device()) {
        std::string reason = SDL_GetError();
        // No sound device here: run the same, silently, on SDL's dummy driver.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!open_device()) {
            rt::log_warning("no sound: " + reason + "; the dummy driver failed too: " + SDL_GetError());
            return false;
        }
    }
    Mix_AllocateChannels(channel_count);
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
        c = Mix_LoadWAV((assets_dir_ + "/" + clip_path).c_str());
        if (!c) rt::log_warning("sound \"" + rt::escape_for_log(clip_path) + "\" cannot be played: " + Mix_GetError());
    }
    chunks_.emplace(clip_path, c);
    return c;
}

int SdlMixerBackend::play(const std::string& clip_path, bool loop, float volume) {
    if (!open_) return -1;
    Mix_Chunk* c = chunk(clip_path);
    if (!c) return -1;
    int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (channel < 0) return -1;
    Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    int handle = next_handle_++;
    if (auto old = handle_on_channel_.find(channel); old != handle_on_channel_.end())
        channel_of_handle_.erase(old->second);
    handle_on_channel_[channel] = handle;
    channel_of_handle_[handle] = channel;
    return handle;
}

void SdlMixerBackend::stop(int handle) {
    auto it = channel_of_handle_.find(handle);
    if (!open_ || it == channel_of_handle_.end()) return;
    Mix_HaltChannel(it->second);
    handle_on_channel_.erase(it->second);
    channel_of_handle_.erase(it);
}

void SdlMixerBackend::set_volume(int handle, float volume) {
    auto it = channel_of_handle_.find(handle);
    if (!open_ || it == channel_of_handle_.end()) return;
    Mix_Volume(it->second, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace fe
