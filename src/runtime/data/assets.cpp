/*
 * Finds out from a sound file's headers whether it can be played, and how long it lasts, without
 * decoding it. read_sound_format measures the stream, looks at the first 12 bytes and hands over
 * to the WAV or the Ogg Vorbis reader; sound_duration is a thin wrapper that drops the reason for
 * a failure. The stream must be seekable, and its position afterwards is unspecified. Each reader
 * fills its result only from figures that have passed their checks, so a failure gives nullopt and
 * a reason in error.
 */
#include "runtime/data/assets.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <istream>
#include <string>

namespace rt {

namespace {

// Builds the value byte by byte, so neither the machine's byte order nor alignment matters. The
// cast to unsigned char stops a byte above 0x7f from being sign-extended over the higher bits. The
// bytes 44 AC 00 00 give 0xAC44, which is 44100.
std::uint32_t little_u32(const char* bytes) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[3])) << 24;
}

}  // namespace

namespace {

std::uint16_t little_u16(const char* bytes) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8);
}

std::uint64_t little_u64(const char* bytes) {
    return static_cast<std::uint64_t>(little_u32(bytes)) | static_cast<std::uint64_t>(little_u32(bytes + 4)) << 32;
}

constexpr int min_sample_rate = 8000;
constexpr int max_sample_rate = 192000;
// How far from the end of an Ogg file its last page is looked for (a page is at most 65307 bytes).
constexpr std::uint64_t ogg_tail_bytes = 65536;

std::optional<std::uint64_t> stream_size(std::istream& in) {
    // A stream that has already hit its end or failed would refuse the seek. The position is left
    // at the end, so callers must seek before they read.
    in.clear();
    if (!in.seekg(0, std::ios::end)) return std::nullopt;
    const std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    return static_cast<std::uint64_t>(size);
}

// Works on the raw unsigned values, before the callers narrow the rate to int; the limit of 192000
// makes that cast lossless.
bool check_channels_and_rate(std::uint32_t channels, std::uint32_t rate, std::string& error) {
    if (channels < 1 || channels > 2) {
        error = std::to_string(channels) + " channels (1 or 2 can be played)";
        return false;
    }
    if (rate < min_sample_rate || rate > max_sample_rate) {
        error = "a sample rate of " + std::to_string(rate) + " Hz (8000 to 192000 can be played)";
        return false;
    }
    return true;
}

std::optional<SoundFormat> read_wav(std::istream& in, std::uint64_t file_bytes, std::string& error) {
    // Walk the chunk headers, skipping each body with a seek, until the sound data: the samples
    // are never read, whatever the file's length.
    std::optional<SoundFormat> format;
    // The chunks start after the 12 bytes of RIFF, size and WAVE that read_sound_format has
    // already matched.
    std::uint64_t at = 12;
    std::array<char, 8> header{};
    while (at + header.size() <= file_bytes && in.seekg(static_cast<std::streamoff>(at)) &&
           in.read(header.data(), header.size())) {
        const std::uint32_t size = little_u32(header.data() + 4);
        const std::uint64_t body = at + header.size();
        if (std::memcmp(header.data(), "fmt ", 4) == 0) {
            std::array<char, 26> fmt{};
            // 16 bytes cover the basic fields; 26 reach the first two bytes of the sub-format at
            // offset 24. A chunk of 17 to 25 bytes is read as a basic one.
            const std::size_t wanted = size >= 26 ? 26 : 16;
            if (size < 16 || !in.read(fmt.data(), static_cast<std::streamsize>(wanted))) {
                error = "the format chunk is cut short";
                return std::nullopt;
            }
            std::uint16_t tag = little_u16(fmt.data());
            // The extensible form names its real format in the first bytes of its sub-format.
            if (tag == 0xFFFE && size >= 26 + 14) tag = little_u16(fmt.data() + 24);
            if (tag != 1) {
                error = "format " + std::to_string(tag) + " (only PCM WAV can be played)";
                return std::nullopt;
            }
            const std::uint16_t channels = little_u16(fmt.data() + 2);
            const std::uint32_t rate = little_u32(fmt.data() + 4);
            const std::uint32_t byte_rate = little_u32(fmt.data() + 8);
            const std::uint16_t block_align = little_u16(fmt.data() + 12);
            const std::uint16_t bits = little_u16(fmt.data() + 14);
            if (!check_channels_and_rate(channels, rate, error)) return std::nullopt;
            if (bits != 8 && bits != 16) {
                error = std::to_string(bits) + " bits a sample (8 or 16 can be played)";
                return std::nullopt;
            }
            // Two channels of 16 bits need 2 * 16 / 8 = 4 bytes a frame. The byte rate below must
            // then be 44100 * 4 = 176400 at 44100 Hz.
            if (block_align != channels * bits / 8) {
                error = "a block alignment of " + std::to_string(block_align) + " bytes for " +
                        std::to_string(channels) + " channels of " + std::to_string(bits) + " bits";
                return std::nullopt;
            }
            // Multiplied in 64 bits, because a rate times a block size need not fit in 32 in
            // general.
            if (byte_rate != static_cast<std::uint64_t>(rate) * block_align) {
                error = "a byte rate of " + std::to_string(byte_rate) + " that does not match its sample rate";
                return std::nullopt;
            }
            format = SoundFormat{SoundFormat::Kind::wav, channels, static_cast<int>(rate), bits, 0, 0, 0};
        } else if (std::memcmp(header.data(), "data", 4) == 0) {
            if (!format) {
                error = "the sound data comes before its format chunk";
                return std::nullopt;
            }
            const auto block = static_cast<std::uint32_t>(format->channels * format->bits / 8);
            // The loop condition guarantees body <= file_bytes, so the subtraction cannot wrap.
            // Writing it as body + size would work too, but this form also gives the figure for
            // the message.
            if (size > file_bytes - body) {
                error = "the data chunk says " + std::to_string(size) + " bytes but the file holds " +
                        std::to_string(file_bytes - body);
                return std::nullopt;
            }
            // block is at least 1 here, since the format chunk was checked for 1 or 2 channels and
            // 8 or 16 bits; the remainder never divides by zero.
            if (size == 0 || size % block != 0) {
                error = size == 0 ? "no sound data" : "a data size that is not a whole number of frames";
                return std::nullopt;
            }
            format->data_offset = body;
            format->data_bytes = size;
            // Whole frames over frames a second: 176400 bytes in blocks of 4 are 44100 frames, one
            // second at 44100 Hz.
            format->duration_seconds = static_cast<double>(size / block) / format->sample_rate;
            return format;
        }
        // RIFF pads a chunk of odd size with one byte that its size does not count. A format chunk
        // of 16 bytes at 12 has its body at 20, so the next header is at 36. The 64-bit sum cannot
        // wrap on a large 32-bit size.
        at = body + size + (size & 1u);
    }
    error = format ? "no data chunk" : "no format chunk";
    return std::nullopt;
}

std::optional<SoundFormat> read_ogg_vorbis(std::istream& in, std::uint64_t file_bytes, std::string& error) {
    // The first page holds the identification header: its channels and rate.
    std::array<char, 27 + 1 + 30> first{};
    if (!in.seekg(0) || !in.read(first.data(), first.size()) || first[4] != 0 || first[26] < 1 ||
        static_cast<unsigned char>(first[27]) < 30 || first[28] != 1 ||
        std::memcmp(first.data() + 29, "vorbis", 6) != 0) {
        error = "the first Ogg page is not a Vorbis identification header";
        return std::nullopt;
    }
    // The packet follows the 27-byte page header and one segment length. In it, byte 0 is the
    // type, 1 to 6 spell vorbis, 7 to 10 hold the version, 11 the channels and 12 to 15 the rate.
    const char* id = first.data() + 28;
    // The serial number tells this stream's pages from those of other streams in the same file.
    const std::uint32_t serial = little_u32(first.data() + 14);
    const auto channels = static_cast<unsigned char>(id[11]);
    const std::uint32_t rate = little_u32(id + 12);
    if (little_u32(id + 7) != 0) {
        error = "Vorbis version " + std::to_string(little_u32(id + 7));
        return std::nullopt;
    }
    if (!check_channels_and_rate(channels, rate, error)) return std::nullopt;
    // The length is the granule position (the frame count so far) of the stream's last page.
    const std::uint64_t from = file_bytes > ogg_tail_bytes ? file_bytes - ogg_tail_bytes : 0;
    std::string tail(file_bytes - from, '\0');
    // The tail may overlap the first page in a short file; that does no harm, as a page that
    // carries only headers has granule position 0 and is passed over.
    in.clear();
    if (!in.seekg(static_cast<std::streamoff>(from)) ||
        !in.read(tail.data(), static_cast<std::streamsize>(tail.size()))) {
        error = "the file cannot be read to its end";
        return std::nullopt;
    }
    std::uint64_t frames = 0;
    // Goes backwards from the last page mark until one gives a usable position. The mark can also
    // turn up by chance inside sound data, so a match counts only if a whole page header fits and
    // the serial agrees. At offset 0 the search ends, because at - 1 would wrap around.
    for (std::size_t at = tail.rfind("OggS"); at != std::string::npos && frames == 0;
         at = at ? tail.rfind("OggS", at - 1) : std::string::npos) {
        if (at + 27 > tail.size() || little_u32(tail.data() + at + 14) != serial) continue;
        const std::uint64_t granule = little_u64(tail.data() + at + 6);
        // All bits set means that no packet ends on this page, so it has no frame count and the
        // search goes on to an earlier one.
        if (granule != ~std::uint64_t{0}) frames = granule;
    }
    if (frames == 0) {
        error = "no sound data";
        return std::nullopt;
    }
    // The rate is at least 8000 here, so the division is sound: 132300 frames at 44100 Hz are 3
    // seconds.
    return SoundFormat{SoundFormat::Kind::ogg_vorbis,     channels, static_cast<int>(rate), 0, 0, 0,
                       static_cast<double>(frames) / rate};
}

}  // namespace

std::optional<SoundFormat> read_sound_format(std::istream& in, std::string& error) {
    const std::optional<std::uint64_t> size = stream_size(in);
    std::array<char, 12> magic{};
    if (!size || !in.seekg(0) || !in.read(magic.data(), magic.size())) {
        error = "too short to be a sound file";
        return std::nullopt;
    }
    // Bytes 4 to 7 hold the RIFF size, which is not looked at; the readers rely on the measured
    // size of the stream instead.
    if (std::memcmp(magic.data(), "RIFF", 4) == 0 && std::memcmp(magic.data() + 8, "WAVE", 4) == 0)
        return read_wav(in, *size, error);
    if (std::memcmp(magic.data(), "OggS", 4) == 0) return read_ogg_vorbis(in, *size, error);
    error = "neither a WAV nor an Ogg Vorbis file";
    return std::nullopt;
}

double sound_duration(std::istream& in) {
    std::string error;
    std::optional<SoundFormat> format = read_sound_format(in, error);
    return format ? format->duration_seconds : 0;
}

}  // namespace rt
