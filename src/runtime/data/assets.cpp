#include "runtime/data/assets.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <istream>

namespace rt {

namespace {

std::uint32_t little_u32(const char* bytes) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[3])) << 24;
}

}  // namespace

double wav_duration(std::istream& in) {
    std::array<char, 12> riff{};
    if (!in.read(riff.data(), riff.size()) || std::memcmp(riff.data(), "RIFF", 4) != 0 ||
        std::memcmp(riff.data() + 8, "WAVE", 4) != 0)
        return 0;
    // Walk the chunk headers, skipping each body with a seek, until the sound data: only the
    // format chunk's byte rate and the data chunk's size are read, whatever the file's length.
    std::uint32_t byte_rate = 0;
    std::uint64_t at = riff.size();
    std::array<char, 8> header{};
    while (in.seekg(static_cast<std::streamoff>(at)) && in.read(header.data(), header.size())) {
        const std::uint32_t size = little_u32(header.data() + 4);
        if (std::memcmp(header.data(), "fmt ", 4) == 0) {
            std::array<char, 12> format{};
            if (size < format.size() || !in.read(format.data(), format.size())) return 0;
            byte_rate = little_u32(format.data() + 8);
        } else if (std::memcmp(header.data(), "data", 4) == 0) {
            return byte_rate ? static_cast<double>(size) / byte_rate : 0;
        }
        at += header.size() + size + (size & 1u);
    }
    return 0;
}

}  // namespace rt
