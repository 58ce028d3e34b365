// The mixer on SDL's dummy driver (no sound device needed): long clips go to the one music
// stream, short ones and a second long one are decoded, and clips it cannot read are refused.

#include "frontend/sdl_mixer_backend.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// A silent 16-bit mono PCM WAV at 8000 Hz with `data_bytes` of samples.
void write_silent_wav(const std::filesystem::path& path, std::uint32_t data_bytes) {
    auto u32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    std::string header = "RIFF" + u32(36 + data_bytes) + "WAVEfmt " + u32(16) + std::string("\x01\x00\x01\x00", 4) +
                         u32(8000) + u32(16000) + std::string("\x02\x00\x10\x00", 4) + "data" + u32(data_bytes);
    std::ofstream out(path, std::ios::binary);
    out << header << std::string(data_bytes, '\0');
}

class SdlMixerBackendTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        dir_ = std::filesystem::temp_directory_path() / ("sdl_mixer_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        const auto long_bytes = static_cast<std::uint32_t>(fe::SdlMixerBackend::stream_from_bytes);
        write_silent_wav(dir_ / "long.wav", long_bytes);
        write_silent_wav(dir_ / "long2.wav", long_bytes);
        write_silent_wav(dir_ / "short.wav", 1600);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::filesystem::path dir_;
};

TEST_F(SdlMixerBackendTest, StreamsOneLongClipAtATimeAndDecodesTheRest) {
    fe::SdlMixerBackend mixer(dir_.string());
    ASSERT_TRUE(mixer.open());
    EXPECT_EQ(mixer.driver(), "dummy");

    const int music = mixer.play("long.wav", true, 1.0f);
    ASSERT_GT(music, 0);
    EXPECT_TRUE(mixer.is_streamed(music));

    const int click = mixer.play("short.wav", false, 0.5f);
    ASSERT_GT(click, 0);
    EXPECT_FALSE(mixer.is_streamed(click));

    // The stream is busy: a second long clip is still heard, decoded whole.
    const int second = mixer.play("long2.wav", true, 1.0f);
    ASSERT_GT(second, 0);
    EXPECT_FALSE(mixer.is_streamed(second));

    // Once the music stops, the stream is free for the next long clip.
    mixer.stop(music);
    EXPECT_FALSE(mixer.is_streamed(music));
    mixer.stop(second);
    const int again = mixer.play("long.wav", false, 1.0f);
    ASSERT_GT(again, 0);
    EXPECT_TRUE(mixer.is_streamed(again));
    EXPECT_NE(again, music) << "handles are never reused";
}

TEST_F(SdlMixerBackendTest, RefusesClipsItCannotRead) {
    fe::SdlMixerBackend mixer(dir_.string());
    ASSERT_TRUE(mixer.open());
    for (const char* clip : {"missing.wav", "../long.wav", "/etc/passwd"})
        EXPECT_EQ(mixer.play(clip, false, 1.0f), -1) << clip;
    fe::SdlMixerBackend closed(dir_.string());
    EXPECT_EQ(closed.play("short.wav", false, 1.0f), -1) << "nothing plays before the mixer is open";
}

}  // namespace
