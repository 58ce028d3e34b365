#include "frontend/sdl_audio_backend.h"

#include <cstdlib>
#include <filesystem>
#include <utility>

#include <SDL.h>

#include "runtime/core/log.h"

namespace fe {

namespace {

constexpr int wanted_rate = 44100;
constexpr int buffer_frames = 1024;

void mix_callback(void* mixer, Uint8* stream, int bytes) {
    static_cast<SoundMixer*>(mixer)->mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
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

SdlAudioBackend::SdlAudioBackend(std::string assets_dir) : assets_dir_(std::move(assets_dir)) {}

SdlAudioBackend::~SdlAudioBackend() {
    if (!open_) return;
    // Pausing takes the device's lock: once it returns, the callback is done with the mixer and
    // is not called again, so the mixer can go while the device stays open (see the header).
    SDL_PauseAudioDevice(device_, 1);
    mixer_.reset();
}

bool SdlAudioBackend::open() {
    if (open_) return true;
    // The mixer exists before the device so that the callback never sees it missing; its rate is
    // set once the device says what it gives.
    mixer_ = std::make_unique<SoundMixer>(wanted_rate);
    auto open_device = [this] {
        if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        SDL_AudioSpec want{};
        want.freq = wanted_rate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = buffer_frames;
        want.callback = mix_callback;
        want.userdata = mixer_.get();
        SDL_AudioSpec have{};
        // Only the rate may differ from what is asked: SDL converts anything else for us.
        SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (device == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        // The device starts paused, so the callback has not run yet.
        mixer_->set_device_rate(have.freq);
        device_ = device;
        device_rate_ = have.freq;
        return true;
    };
    // A hint rather than the environment: other threads of the program may read the environment.
    if (!sound_device_possible()) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (!open_device()) {
        std::string reason = SDL_GetError();
        // No sound device here: run the same, silently, on SDL's dummy driver.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (!open_device()) {
            rt::log_warning("no sound: " + reason + "; the dummy driver failed too: " + SDL_GetError());
            mixer_.reset();
            return false;
        }
    }
    SDL_PauseAudioDevice(device_, 0);
    open_ = true;
    return true;
}

std::string SdlAudioBackend::driver() const {
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "";
}

std::shared_ptr<const SoundData> SdlAudioBackend::sound(const std::string& clip_path) {
    if (auto it = sounds_.find(clip_path); it != sounds_.end()) return it->second;
    std::shared_ptr<const SoundData> data;
    std::string error = "its path leaves the assets folder";
    if (rt::is_asset_path(clip_path)) data = load_sound(assets_dir_ + "/" + clip_path, error);
    if (!data)
        rt::log_warning("sound \"" + rt::escape_for_log(clip_path) + "\" cannot be played, it stays silent: " + error);
    sounds_.emplace(clip_path, data);
    return data;
}

int SdlAudioBackend::play(const std::string& clip_path, bool loop, float volume) {
    if (!is_open()) return -1;
    std::shared_ptr<const SoundData> data = sound(clip_path);
    if (!data) return -1;
    return mixer_->play(make_reader(std::move(data), loop), volume);
}

void SdlAudioBackend::stop(int handle) {
    if (is_open()) mixer_->stop(handle);
}

void SdlAudioBackend::set_volume(int handle, float volume) {
    if (is_open()) mixer_->set_volume(handle, volume);
}

}  // namespace fe
