/*
 * Checks how sound headers are read and how whole files are loaded. Small builders assemble WAV
 * and Ogg Vorbis files in memory, byte by byte, so that one field can be wrong while the rest
 * stays consistent. Those bytes feed a parameterised test with two tables, one of playable sounds
 * with their lengths and one of damaged ones with the reason expected. The file-reading test works
 * on real files in the test's temporary folder instead.
 */
#include "runtime/data/assets.h"

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "runtime/core/files.h"

namespace {

// Both formats store numbers with the lowest byte first, and shifting gives that order on any
// host: 8000 (0x1F40) becomes 40 1F 00 00.
std::string u32(std::uint32_t v) {
    return {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff), static_cast<char>((v >> 16) & 0xff),
            static_cast<char>((v >> 24) & 0xff)};
}

std::string chunk(const std::string& id, const std::string& body) {
    // The size field counts the body without its padding: a 7-byte body records 7 but takes 16
    // bytes in all, 8 of header, 7 of body and 1 of padding.
    std::string c = id + u32(static_cast<std::uint32_t>(body.size())) + body;
    if (body.size() % 2) c.push_back('\0');  // chunks are padded to an even length
    return c;
}

// A format chunk for PCM: `rate` frames a second of `channels` channels of `bits` bits; the
// block alignment and byte rate follow unless given.
std::string format(int channels, std::uint32_t rate = 8000, int bits = 16, int block_align = -1,
                   std::int64_t byte_rate = -1) {
    // Only a negative value asks for the derived one, so a case can still pass 0 as a deliberately
    // bad field. Two channels of 16 bits give 2 * 16 / 8 = 4 bytes a frame, and at 8000 Hz a byte
    // rate of 32000.
    if (block_align < 0) block_align = channels * bits / 8;
    if (byte_rate < 0) byte_rate = static_cast<std::int64_t>(rate) * block_align;
    // The length 2 is given because the literal holds a zero byte, which would otherwise end it.
    // Channels, block alignment and bits are 16-bit fields written as one byte and a zero, so they
    // must stay below 256.
    std::string body = std::string("\x01\x00", 2) + static_cast<char>(channels) + '\0' + u32(rate) +
                       u32(static_cast<std::uint32_t>(byte_rate)) + static_cast<char>(block_align) + '\0' +
                       static_cast<char>(bits) + '\0';
    return chunk("fmt ", body);
}

std::string wave(const std::string& chunks) {
    // The RIFF size covers the 4 bytes of "WAVE" and the chunks, but not the 8 bytes before them.
    return "RIFF" + u32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

// An Ogg page of the stream `serial` at `granule` frames holding `packet` in one segment.
std::string ogg_page(std::uint64_t granule, const std::string& packet, std::uint32_t serial = 7) {
    // The 64-bit granule is written as two halves, low half first. Page number and checksum stay
    // 0, so these pages suit only a reader that does not verify them. The packet must be shorter
    // than 255 bytes: its length is a single segment size, and 255 would mean that the packet goes
    // on.
    return std::string("OggS") + '\0' + '\0' + u32(static_cast<std::uint32_t>(granule)) +
           u32(static_cast<std::uint32_t>(granule >> 32)) + u32(serial) + u32(0) + u32(0) + '\x01' +
           static_cast<char>(packet.size()) + packet;
}

// A Vorbis identification header: version 0, `channels` at `rate` Hz.
std::string vorbis_id(int channels, std::uint32_t rate) {
    // After the rate come the maximum, nominal and minimum bit rates, of which only the nominal is
    // set, then the block sizes and the framing bit.
    return std::string("\x01vorbis", 7) + u32(0) + static_cast<char>(channels) + u32(rate) + u32(0) + u32(128000) +
           u32(0) + "\xb8\x01";
}

struct SoundCase {
    const char* name;
    std::string bytes;
    double seconds;     // 0: refused
    const char* error;  // part of the reason given when refused
};

class SoundHeader : public testing::TestWithParam<SoundCase> {};

// Sends the same bytes through both entry points. A case with positive seconds must yield a format
// of that length; one with 0 must yield none, with an error containing the case's text, and
// sound_duration must then return 0.
TEST_P(SoundHeader, IsCheckedBeforeAnythingUsesIt) {
    const SoundCase& c = GetParam();
    std::istringstream in(c.bytes);
    std::string error;
    std::optional<rt::SoundFormat> format = rt::read_sound_format(in, error);
    if (c.seconds > 0) {
        ASSERT_TRUE(format) << c.name << ": " << error;
        EXPECT_NEAR(format->duration_seconds, c.seconds, 1e-9) << c.name;
    } else {
        EXPECT_FALSE(format) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
    // A second stream is needed because the first has already been read from.
    std::istringstream again(c.bytes);
    EXPECT_NEAR(rt::sound_duration(again), c.seconds, 1e-9) << c.name;
}

const std::string ogg_stereo = vorbis_id(2, 22050);

// GoogleTest accepts only letters, digits and underscores here and needs unique names, so two
// cases in a table must still differ after the replacement. "0 channels" becomes "0_channels".
std::string case_name(const testing::TestParamInfo<SoundCase>& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

// The lengths are data bytes over byte rate: 1600 / 16000 = 0.1, 8820 / 88200 = 0.1 and 800 /
// 16000 = 0.05. The 7-byte LIST chunk checks that its padding byte is skipped too. In the Ogg case
// the middle page's granule has all bits set, which means no packet ends there, so the length
// comes from the last page: 44100 / 22050 = 2.
INSTANTIATE_TEST_SUITE_P(
    Playable, SoundHeader,
    testing::Values(
        SoundCase{"mono", wave(format(1) + chunk("data", std::string(1600, '\0'))), 0.1, ""},
        SoundCase{"8-bit stereo at 44.1 kHz", wave(format(2, 44100, 8) + chunk("data", std::string(8820, '\0'))), 0.1,
                  ""},
        SoundCase{"an odd-sized chunk before the data",
                  wave(format(1) + chunk("LIST", std::string(7, 'x')) + chunk("data", std::string(800, '\0'))), 0.05,
                  ""},
        SoundCase{"Ogg Vorbis: the last page's granule over the rate",
                  ogg_page(0, ogg_stereo) + ogg_page(~std::uint64_t{0}, "xx") + ogg_page(44100, "yy"), 2.0, ""}),
    case_name);

// Damaged headers, each refused with its reason; the zero-channel one used to crash the mixer.
INSTANTIATE_TEST_SUITE_P(
    Damaged, SoundHeader,
    testing::Values(
        SoundCase{"0 channels", wave(format(0, 8000, 16, 2, 16000) + chunk("data", std::string(800, '\0'))), 0,
                  "0 channels"},
        SoundCase{"9 channels", wave(format(9) + chunk("data", std::string(1800, '\0'))), 0, "9 channels"},
        SoundCase{"a rate of 0", wave(format(1, 0, 16, 2, 0) + chunk("data", std::string(800, '\0'))), 0,
                  "sample rate of 0"},
        SoundCase{"a rate of 4 GHz", wave(format(1, 0xFFFFFFFFu) + chunk("data", std::string(800, '\0'))), 0,
                  "sample rate"},
        SoundCase{"0 bits", wave(format(1, 8000, 0, 2, 16000) + chunk("data", std::string(800, '\0'))), 0, "0 bits"},
        SoundCase{"a block alignment of 0", wave(format(2, 8000, 16, 0) + chunk("data", std::string(800, '\0'))), 0,
                  "block alignment of 0"},
        SoundCase{"a byte rate that disagrees", wave(format(1, 8000, 16, 2, 1) + chunk("data", std::string(800, '\0'))),
                  0, "byte rate"},
        SoundCase{"a data size beyond the file", wave(format(2) + "data" + u32(64000) + std::string(10, '\0')), 0,
                  "the file holds 10"},
        SoundCase{"a data size of 4 GB", wave(format(1) + "data" + u32(0xFFFFFFFFu) + std::string(8, '\0')), 0,
                  "the file holds"},
        SoundCase{"half a frame", wave(format(2) + chunk("data", std::string(6, '\0'))), 0, "whole number of frames"},
        SoundCase{"no samples", wave(format(1) + chunk("data", "")), 0, "no sound data"},
        SoundCase{"compressed WAV",
                  wave(chunk("fmt ", std::string("\x55\x00\x01\x00", 4) + std::string(12, '\0')) +
                       chunk("data", std::string(80, '\0'))),
                  0, "only PCM"},
        SoundCase{"data before the format", wave(chunk("data", std::string(800, '\0')) + format(1)), 0,
                  "before its format"},
        SoundCase{"no data chunk", wave(format(1)), 0, "no data chunk"},
        SoundCase{"a truncated format chunk", wave("fmt " + u32(16) + std::string(4, '\0')), 0, "cut short"},
        SoundCase{"Ogg Vorbis with 0 channels", ogg_page(0, vorbis_id(0, 22050)) + ogg_page(100, "yy"), 0,
                  "0 channels"},
        SoundCase{"Ogg Vorbis with a rate of 0", ogg_page(0, vorbis_id(2, 0)) + ogg_page(100, "yy"), 0,
                  "sample rate of 0"},
        SoundCase{"Ogg Vorbis with no sound", ogg_page(0, ogg_stereo), 0, "no sound data"},
        SoundCase{"Ogg that is not Vorbis", ogg_page(0, std::string("OpusHead") + std::string(30, '\0')), 0,
                  "not a Vorbis"},
        SoundCase{"neither", std::string("fLaC") + std::string(40, '\0'), 0, "neither"},
        SoundCase{"empty", std::string(), 0, "too short"}),
    case_name);

}  // namespace

TEST(ReadWholeFile, KeepsEveryByteAndSaysWhenThereIsNoFile) {
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "read_whole_file";
    std::filesystem::create_directories(dir);
    // The explicit length keeps the bytes after the zero. The line ending and the final 0x1a are
    // ones that a text-mode read can alter or stop at on Windows.
    const std::string bytes("line\r\n\0tail\x1a", 12);
    // The temporary stream closes at the end of the statement, so the bytes are on file before the
    // reads below.
    std::ofstream(dir / "data.bin", std::ios::binary) << bytes;
    std::ofstream(dir / "empty.bin", std::ios::binary).flush();
    // Longer than the blocks a file is read in, and not a whole number of them.
    std::string large(3 * 65536 + 17, '\0');
    // Varied bytes, unlike the zeros the string starts with, make a stretch left unfilled or
    // shifted by a few bytes show up.
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>((i * 7919) >> 3);
    std::ofstream(dir / "large.bin", std::ios::binary) << large;

    EXPECT_EQ(rt::read_whole_file(dir / "data.bin"), bytes);
    EXPECT_EQ(rt::read_whole_file(dir / "large.bin"), large);
    // An empty file gives an empty string, which is distinct from the nullopt of a missing one.
    EXPECT_EQ(rt::read_whole_file(dir / "empty.bin"), std::string());
    EXPECT_EQ(rt::read_whole_file(dir / "missing.bin"), std::nullopt);
    EXPECT_EQ(rt::read_whole_file(dir), std::nullopt);  // a folder is not a file to read
}
