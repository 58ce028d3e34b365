// Our mixer and its decoders, with no sound device: damaged files refused with their reason,
// sounds summed at their volumes, resampled to the device's rate, ended, looped and stopped, and
// the game's own compressed music decoded as it plays.

#include "frontend/sound_mixer.h"
#include "frontend/sound_data.h"
#include "support/scratch.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Least significant byte first, the order WAV files use; u32 builds on it by writing the low half
// before the high one.
std::string u16(unsigned v) { return {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff)}; }
std::string u32(std::uint32_t v) { return u16(v & 0xffff) + u16(v >> 16); }

// A 16-bit PCM WAV whose every sample is `value`; the header's figures can be overridden.
struct Wav {
    unsigned channels = 1;
    std::uint32_t rate = 8000;
    unsigned bits = 16;
    int frames = 800;
    std::int16_t value = 16384;  // 0.5
    // Negative means worked out from the other fields, which leaves 0 free to be written as a
    // damaged figure.
    int block_align = -1;
    // Wider than the 32-bit field it fills, so that -1 cannot be mistaken for a size.
    std::int64_t data_bytes = -1;

    std::string bytes() const {
        // For 16-bit mono this is 1 * 16 / 8 = 2 bytes a frame.
        const unsigned align = block_align >= 0 ? static_cast<unsigned>(block_align) : channels * bits / 8;
        std::string samples;
        // Each sample takes two bytes whatever `bits` says, and 0 channels give no samples, so an
        // overridden header does not change how samples are written.
        for (int i = 0; i < frames * static_cast<int>(channels); ++i) samples += u16(static_cast<std::uint16_t>(value));
        const auto size =
            data_bytes >= 0 ? static_cast<std::uint32_t>(data_bytes) : static_cast<std::uint32_t>(samples.size());
        std::string body = "WAVEfmt " + u32(16) + u16(1) + u16(channels) + u32(rate) + u32(rate * align) + u16(align) +
                           u16(bits) + "data" + u32(size) + samples;
        // The outer size is the true one even when `data_bytes` makes the inner one lie.
        return "RIFF" + u32(static_cast<std::uint32_t>(body.size())) + body;
    }
};

class SoundMixerTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = test::make_scratch_folder("sound_mixer_test_");
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Every call overwrites the same clip.wav. The unnamed stream is closed at the end of its
    // statement, so the bytes are on disk before load_sound reads them.
    std::shared_ptr<const fe::SoundData> load(const std::string& bytes, std::string& error) {
        const fs::path file = dir_ / "clip.wav";
        std::ofstream(file, std::ios::binary) << bytes;
        return fe::load_sound(file.string(), error);
    }
    // For clips that must load: a refusal fails the test with its reason, but the null sound is
    // still returned and the test goes on.
    std::shared_ptr<const fe::SoundData> load(const Wav& wav) {
        std::string error;
        auto sound = load(wav.bytes(), error);
        EXPECT_TRUE(sound) << error;
        return sound;
    }
    fs::path dir_;
};

TEST_F(SoundMixerTest, RefusesDamagedFilesWithTheirReason) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // Each damaged WAV spoils one figure and keeps the rest plausible. With 0 channels the
    // alignment would also come out as 0, so it is set to 2 there to leave the channel count as
    // the fault. The 1600 bytes held are 800 frames of 2 bytes, against 1048576 announced.
    const Case cases[] = {
        {"0 channels", Wav{.channels = 0, .block_align = 2}.bytes(), "0 channels"},
        {"a rate of 0", Wav{.rate = 0}.bytes(), "sample rate of 0"},
        {"24 bits", Wav{.bits = 24}.bytes(), "24 bits"},
        {"a block alignment of 0", Wav{.block_align = 0}.bytes(), "block alignment of 0"},
        {"more data announced than the file holds", Wav{.data_bytes = 1 << 20}.bytes(), "the file holds 1600"},
        {"an Ogg page with garbage after it", std::string("OggS") + std::string(60, '\x01'), "not a Vorbis"},
        {"empty", "", "too short"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(load(c.bytes, error)) << c.name;
        // The reason need only appear somewhere in the message, so the wording around it may
        // change.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
    std::string error;
    EXPECT_FALSE(fe::load_sound((dir_ / "missing.ogg").string(), error));
    EXPECT_EQ(error, "it cannot be opened");
}

TEST_F(SoundMixerTest, SumsSoundsAtTheirVolumesAndEndsThem) {
    fe::SoundMixer mixer(8000);
    // A sample of 16384 is 0.5 of full scale. Frames 0 to 49 hold both sounds, 0.5 + 0.25 = 0.75;
    // frames 50 to 99 hold this one alone, 0.5; after that there is silence.
    const int half = mixer.play(fe::make_reader(load(Wav{.frames = 100}), false), 1.0f);
    const int quiet = mixer.play(fe::make_reader(load(Wav{.channels = 2, .frames = 50}), false), 0.5f);
    ASSERT_GT(half, 0);
    ASSERT_GT(quiet, half) << "handles are never reused";
    // Filled with 9 so that a frame the mixer left untouched could not pass for silence.
    std::vector<float> out(2 * 200, 9.0f);
    mixer.mix(out.data(), 200);
    EXPECT_FLOAT_EQ(out[0], 0.75f) << "0.5 + 0.5 x 0.5";
    EXPECT_FLOAT_EQ(out[1], 0.75f) << "mono is heard on both sides";
    // Left and right alternate in the buffer, so frame n starts at 2 * n; 49 is the last frame of
    // the shorter sound.
    EXPECT_FLOAT_EQ(out[2 * 49], 0.75f);
    EXPECT_FLOAT_EQ(out[2 * 60], 0.5f) << "the shorter sound has ended";
    EXPECT_FLOAT_EQ(out[2 * 150], 0.0f) << "both have ended: silence";
    EXPECT_FALSE(mixer.is_playing(half));
    EXPECT_FALSE(mixer.is_playing(quiet));

    // Loud sounds together are clipped, not wrapped.
    for (int i = 0; i < 3; ++i) mixer.play(fe::make_reader(load(Wav{.value = 32000}), false), 1.0f);
    // Unclipped, the three would add up to 3 * 32000 / 32768, about 2.93.
    mixer.mix(out.data(), 10);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_EQ(mixer.play(nullptr, 1.0f), -1);
}

TEST_F(SoundMixerTest, LoopsStopsAndFollowsVolume) {
    fe::SoundMixer mixer(8000);
    const int loop = mixer.play(fe::make_reader(load(Wav{.frames = 30}), true), 1.0f);
    std::vector<float> out(2 * 1000);
    mixer.mix(out.data(), 1000);
    // 33 rounds take 990 frames, so frame 999 is the tenth of the 34th round.
    EXPECT_FLOAT_EQ(out[2 * 999], 0.5f) << "a loop goes round its 30 frames";
    EXPECT_TRUE(mixer.is_playing(loop));
    mixer.set_volume(loop, 0.25f);
    mixer.mix(out.data(), 10);
    // The new volume applies to a sound already playing: 0.5 * 0.25 = 0.125.
    EXPECT_FLOAT_EQ(out[0], 0.125f);
    mixer.stop(loop);
    mixer.stop(loop);  // twice, or a handle that never was, changes nothing
    mixer.stop(12345);
    // The loop would never end by itself, so silence here comes from the stop.
    mixer.mix(out.data(), 10);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    EXPECT_FALSE(mixer.is_playing(loop));
}

TEST_F(SoundMixerTest, ResamplesToTheDeviceRate) {
    // An 8000 Hz clip of 100 frames lasts 200 frames at 16000 Hz.
    fe::SoundMixer mixer(16000);
    const int slow = mixer.play(fe::make_reader(load(Wav{.frames = 100}), false), 1.0f);
    std::vector<float> out(2 * 400);
    // 190 of the 200 output frames leave the clip still sounding near its end; the 20 mixed next
    // run past it.
    mixer.mix(out.data(), 190);
    EXPECT_TRUE(mixer.is_playing(slow));
    EXPECT_FLOAT_EQ(out[2 * 189], 0.5f);
    mixer.mix(out.data(), 20);
    EXPECT_FALSE(mixer.is_playing(slow));
}

TEST_F(SoundMixerTest, DecodesTheGameMusicAsItPlays) {
    std::string error;
    auto music = fe::load_sound(std::string(ORVANTHE_ASSETS_DIR) + "/audio/music.ogg", error);
    ASSERT_TRUE(music) << error;
    EXPECT_EQ(music->format.kind, rt::SoundFormat::Kind::ogg_vorbis);
    EXPECT_EQ(music->format.channels, 2);
    EXPECT_LT(music->bytes.size(), 512u * 1024u) << "kept compressed";
    // Rounded, not cut, because the product of seconds and rate may land just below the whole
    // number of frames.
    const auto frames = static_cast<int>(std::lround(music->format.duration_seconds * music->format.sample_rate));
    // Read past its end: a loop comes back round with sound, a single play stops at its length.
    auto once = fe::make_reader(music, false);
    // Both readers share one loaded sound, yet each must keep its own place in it, since `once` is
    // read to its end first.
    auto loop = fe::make_reader(music, true);
    ASSERT_TRUE(once && loop);
    std::vector<float> buffer(2 * 4096);
    long total_once = 0, total_loop = 0;
    double energy = 0;
    for (int got; (got = once->read(buffer.data(), 4096)) > 0;) total_once += got;
    // Goes 22050 frames beyond the clip's length so that whole blocks of the second round are
    // read.
    while (total_loop < frames + 22050) {
        int got = loop->read(buffer.data(), 4096);
        // A loop has to fill the whole block even where the clip's end falls inside it; a short
        // read would show a gap at the seam.
        ASSERT_EQ(got, 4096);
        // Only blocks that begin after the clip's length are added up, so sound from the first
        // round cannot satisfy the check.
        if (total_loop > frames)
            for (float s : buffer) energy += s * s;
        total_loop += got;
    }
    // Exact: a decoder that dropped or added frames at the end would show here.
    EXPECT_EQ(total_once, frames);
    EXPECT_GT(energy, 1.0) << "the second time round is heard";
}

}  // namespace
