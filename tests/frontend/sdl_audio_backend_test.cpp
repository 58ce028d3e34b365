// The desktop's audio backend on SDL's dummy driver (no sound device needed): clips play through
// our mixer, and a damaged or missing file is refused before any decoder sees it, with one
// warning naming it however often it is asked for.

#include "frontend/sdl_audio_backend.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "runtime/core/log.h"
#include "support/scratch.h"

namespace {

// A silent 16-bit PCM WAV at 8000 Hz of `channels` channels (the header as given, even 0).
void write_silent_wav(const std::filesystem::path& path, std::uint32_t data_bytes, char channels = 1) {
    // Least significant byte first, as RIFF wants its numbers: 8000 is 0x1F40 and becomes 40 1F 00
    // 00.
    auto u32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    // The 36 counts the header bytes after the RIFF size field: 8 for "WAVEfmt ", 4 + 16 for the
    // format block and 8 for "data" with its size. The strings holding zero bytes are given their
    // length, since a bare literal would end at the first zero. Byte rate and block alignment stay
    // those of mono whatever `channels` says.
    std::string header = "RIFF" + u32(36 + data_bytes) + "WAVEfmt " + u32(16) + std::string("\x01\x00", 2) + channels +
                         '\0' + u32(8000) + u32(16000) + std::string("\x02\x00\x10\x00", 4) + "data" + u32(data_bytes);
    std::ofstream out(path, std::ios::binary);
    out << header << std::string(data_bytes, '\0');
}

class SdlAudioBackendTest : public testing::Test {
protected:
    void SetUp() override {
        // Must be set before a test calls open(), because SDL reads the variable when its audio
        // starts.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        dir_ = test::make_scratch_folder("sdl_audio_test_");
        std::filesystem::create_directories(dir_ / "audio");
        // 1600 bytes are 800 samples, a tenth of a second.
        write_silent_wav(dir_ / "short.wav", 1600);
        write_silent_wav(dir_ / "audio" / "music.wav", 16000, 0);  // says 0 channels
        std::filesystem::copy_file(std::string(ORVANTHE_ASSETS_DIR) + "/audio/music.ogg", dir_ / "music.ogg");
    }
    void TearDown() override {
        // With an error code remove_all reports a failure there instead of throwing out of the
        // teardown.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::filesystem::path dir_;
};

TEST_F(SdlAudioBackendTest, PlaysWavAndVorbisThroughItsOwnMixer) {
    fe::SdlAudioBackend audio(dir_.string());
    ASSERT_TRUE(audio.open());
    EXPECT_EQ(audio.driver(), "dummy");
    EXPECT_GT(audio.device_rate(), 0);

    const int music = audio.play("music.ogg", true, 1.0f);
    const int click = audio.play("short.wav", false, 0.5f);
    ASSERT_GT(music, 0);
    ASSERT_GT(click, music) << "handles are never reused";
    EXPECT_TRUE(audio.is_playing(music));
    audio.set_volume(music, 0.2f);
    audio.stop(music);
    EXPECT_FALSE(audio.is_playing(music));
    // The same clip after its stop gets a number above `click`, so the stopped handle was not
    // given out again.
    const int again = audio.play("music.ogg", false, 1.0f);
    EXPECT_GT(again, click);
    EXPECT_TRUE(audio.is_playing(again));
}

TEST_F(SdlAudioBackendTest, ADamagedOrMissingClipIsSilenceAndOneWarning) {
    fe::SdlAudioBackend audio(dir_.string());
    ASSERT_TRUE(audio.open());
    // Created after open(), so the count below is about the refused clips alone.
    rt::LogCapture log;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(audio.play("audio/music.wav", true, 1.0f), -1);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, rt::LogLevel::warning);
    EXPECT_NE(log.lines()[0].text.find("\"audio/music.wav\""), std::string::npos) << log.lines()[0].text;
    EXPECT_NE(log.lines()[0].text.find("0 channels"), std::string::npos) << log.lines()[0].text;
    // These come after the count of log lines, which their own refusals could otherwise change.
    for (const char* clip : {"missing.wav", "../short.wav", "/etc/passwd"})
        EXPECT_EQ(audio.play(clip, false, 1.0f), -1) << clip;
    EXPECT_GT(audio.play("short.wav", false, 1.0f), 0) << "the others still play";

    // Uses the clip that has just played, so only the missing open() can explain the refusal.
    fe::SdlAudioBackend closed(dir_.string());
    EXPECT_EQ(closed.play("short.wav", false, 1.0f), -1) << "nothing plays before the device is open";
}

}  // namespace
