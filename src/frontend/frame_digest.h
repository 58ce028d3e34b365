#pragma once
// A 64-bit digest of what a frame draws: the renderers feed it the vertices, indices, draw
// commands and uniforms they gathered, and two frames with equal digests draw the same pixels,
// so the second need not be drawn at all. Not a cryptographic hash: a change slipping through
// would leave one stale frame on screen until the next change, never anything worse.
//
// Feed plain values and arrays of types without padding (padding bytes are not defined, so a
// padded type would make equal frames look different, which only costs a needless redraw).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace fe {

class FrameDigest {
public:
    void add_bytes(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        std::size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i, 8);
            mix(word);
        }
        if (i < size) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes + i, size - i);
            mix(word ^ (static_cast<std::uint64_t>(size - i) << 56));
        }
        mix(size);  // so that a shorter run followed by more data differs from a longer one
    }

    template <typename T>
    void add(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        add_bytes(&value, sizeof(T));
    }

    template <typename T>
    void add_all(const std::vector<T>& values) {
        static_assert(std::is_trivially_copyable_v<T>);
        add_bytes(values.data(), values.size() * sizeof(T));
    }

    std::uint64_t value() const {
        // A last avalanche, so that nearby states land far apart.
        std::uint64_t h = state_;
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        h *= 0xc4ceb9fe1a85ec53ULL;
        h ^= h >> 33;
        return h;
    }

private:
    void mix(std::uint64_t word) {
        state_ ^= word * 0x9e3779b97f4a7c15ULL;
        state_ = (state_ << 27 | state_ >> 37) * 0x100000001b3ULL + 0x632be59bd9b4e019ULL;
    }

    std::uint64_t state_ = 0xcbf29ce484222325ULL;
};

}  // namespace fe
