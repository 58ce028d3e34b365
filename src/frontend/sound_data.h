#pragma once
// Sound files as the mixer plays them. A WAV file's samples are kept as they are in the file
// (8 or 16 bits, mono or stereo); an Ogg Vorbis file is kept compressed and decoded a little at a
// time by each sound that plays it (stb_vorbis), so the music costs its file size in memory, not
// its decoded length. Every header is checked (`rt::read_sound_format`) before a decoder sees it.
//
// A `SoundReader` gives a clip's frames as stereo floats at the clip's own rate, from its start
// and, for a looping sound, round again.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/data/assets.h"

namespace fe {

/// One loaded sound file, shared by every sound that plays it.
struct SoundData {
    rt::SoundFormat format;
    std::vector<unsigned char> bytes;  // WAV: the samples alone; Ogg Vorbis: the whole file
};

/// Reads and checks `file` whole (a sound larger than `max_bytes` is refused); nullptr, with the
/// reason in `error`, for a missing, unreadable or damaged file.
std::shared_ptr<const SoundData> load_sound(const std::string& file, std::string& error);

/// The largest sound file `load_sound` reads (the game's music is well under 1 MB).
constexpr std::uintmax_t max_sound_file_bytes = 32 * 1024 * 1024;

class SoundReader {
public:
    virtual ~SoundReader() = default;
    /// Writes up to `frames` stereo frames (left, right) to `out`; fewer only at the end of a
    /// clip that does not loop (0 once it is over).
    virtual int read(float* out, int frames) = 0;
    virtual int sample_rate() const = 0;
};

/// A reader over `sound`; nullptr when its data cannot be decoded.
std::unique_ptr<SoundReader> make_reader(std::shared_ptr<const SoundData> sound, bool loop);

}  // namespace fe
