#pragma once
// The audio backend of the browser build, on Web Audio. Clips are read from the preloaded assets
// and decoded by the browser once; a sound asked for before its clip is decoded starts when it
// is (unless it was stopped meanwhile). Browsers keep audio suspended until the person first
// touches, clicks or presses a key; the context resumes then, and looping music is heard from
// that moment. Where there is no Web Audio, nothing plays and every play returns -1. Each clip's
// header is checked once before the browser decodes it (WAV or Ogg Vorbis); a damaged or missing
// one is reported once and stays silent.

#include <map>
#include <string>

#include "frontend/audio_follower.h"

namespace fe::web {

class WebAudioBackend : public AudioBackend {
public:
    explicit WebAudioBackend(std::string assets_dir) : assets_dir_(std::move(assets_dir)) {}

    int play(const std::string& clip_path, bool loop, float volume) override;
    void stop(int handle) override;
    void set_volume(int handle, float volume) override;

private:
    /// Whether `clip_path`'s header holds up (checked once; a refusal is logged once).
    bool playable(const std::string& clip_path);

    std::string assets_dir_;
    std::map<std::string, bool, std::less<>> playable_;
};

}  // namespace fe::web
