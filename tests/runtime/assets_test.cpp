#include "runtime/data/assets.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "runtime/core/files.h"

namespace {

std::string u32(std::uint32_t v) {
    return {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff), static_cast<char>((v >> 16) & 0xff),
            static_cast<char>((v >> 24) & 0xff)};
}

std::string chunk(const std::string& id, const std::string& body) {
    std::string c = id + u32(static_cast<std::uint32_t>(body.size())) + body;
    if (body.size() % 2) c.push_back('\0');  // chunks are padded to an even length
    return c;
}

// A format chunk for 16-bit PCM: 8000 frames a second of `channels` channels.
std::string format(int channels) {
    std::uint32_t byte_rate = 8000u * 2u * static_cast<std::uint32_t>(channels);
    std::string body = std::string("\x01\x00", 2) + static_cast<char>(channels) + '\0' + u32(8000) + u32(byte_rate) +
                       static_cast<char>(2 * channels) + '\0' + std::string("\x10\x00", 2);
    return chunk("fmt ", body);
}

std::string wave(const std::string& chunks) {
    return "RIFF" + u32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

struct WavCase {
    const char* name;
    std::string bytes;
    double seconds;
};

class WavDuration : public testing::TestWithParam<WavCase> {};

TEST_P(WavDuration, ComesFromTheHeaderAlone) {
    std::istringstream in(GetParam().bytes);
    EXPECT_NEAR(rt::wav_duration(in), GetParam().seconds, 1e-9) << GetParam().name;
}

// The data chunk's announced size gives the length, so a body cut short still measures as the
// header says: proof that the samples themselves are never read.
INSTANTIATE_TEST_SUITE_P(
    Cases, WavDuration,
    testing::Values(
        WavCase{"mono", wave(format(1) + chunk("data", std::string(1600, '\0'))), 0.1},
        WavCase{"stereo, a body cut short", wave(format(2) + "data" + u32(64000) + std::string(10, '\0')), 2.0},
        WavCase{"an odd-sized chunk before the data",
                wave(format(1) + chunk("LIST", std::string(7, 'x')) + chunk("data", std::string(800, '\0'))), 0.05},
        WavCase{"data before the format", wave(chunk("data", std::string(800, '\0')) + format(1)), 0},
        WavCase{"no data chunk", wave(format(1)), 0},
        WavCase{"a truncated format chunk", wave("fmt " + u32(16) + std::string(4, '\0')), 0},
        WavCase{"not a WAV file", std::string("OggS") + std::string(40, '\0'), 0}, WavCase{"empty", std::string(), 0}));

}  // namespace

TEST(ReadWholeFile, KeepsEveryByteAndSaysWhenThereIsNoFile) {
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "read_whole_file";
    std::filesystem::create_directories(dir);
    const std::string bytes("line\r\n\0tail\x1a", 12);
    std::ofstream(dir / "data.bin", std::ios::binary) << bytes;
    std::ofstream(dir / "empty.bin", std::ios::binary).flush();

    EXPECT_EQ(rt::read_whole_file(dir / "data.bin"), bytes);
    EXPECT_EQ(rt::read_whole_file(dir / "empty.bin"), std::string());
    EXPECT_EQ(rt::read_whole_file(dir / "missing.bin"), std::nullopt);
    EXPECT_EQ(rt::read_whole_file(dir), std::nullopt);  // a folder is not a file to read
}
