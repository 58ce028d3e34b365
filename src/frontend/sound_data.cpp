/*
 * Turns sound files into stereo float frames for the mixer. `load_sound` checks a file's header
 * and size and puts its payload in a `SoundData`; `make_reader` then picks a reader by the
 * format's kind. Each reader shares those bytes but has its own position or decoder, so one loaded
 * clip can play several times at once.
 */
#include "frontend/sound_data.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace fe {

namespace {

// The decoder reads straight from `bytes` without copying them, so whoever keeps it must keep
// `sound` alive too. Null on failure.
stb_vorbis* open_vorbis(const SoundData& sound) {
    int error = 0;
    return stb_vorbis_open_memory(sound.bytes.data(), static_cast<int>(sound.bytes.size()), &error, nullptr);
}

// WAV samples straight from the file's bytes: 8-bit samples are unsigned, 16-bit ones signed
// little-endian.
class WavReader final : public SoundReader {
public:
    // 16-bit stereo gives 2 * 16 / 8 = 4 bytes a frame, and the division below drops an incomplete
    // last frame: 10 bytes hold 2 frames. The format must give at least one byte a frame.
    WavReader(std::shared_ptr<const SoundData> sound, bool loop) : sound_(std::move(sound)), loop_(loop) {
        const rt::SoundFormat& f = sound_->format;
        frame_bytes_ = static_cast<std::size_t>(f.channels * f.bits / 8);
        frame_count_ = sound_->bytes.size() / frame_bytes_;
    }

    int read(float* out, int frames) override {
        int written = 0;
        // Without the count test, an empty looping clip would wrap to 0 and read past its bytes.
        // The wrap comes before the sample is read, so a loop goes round inside one buffer.
        while (written < frames && frame_count_ > 0) {
            if (next_ == frame_count_) {
                if (!loop_) break;
                next_ = 0;
            }
            const unsigned char* at = sound_->bytes.data() + next_ * frame_bytes_;
            float left = sample(at);
            float right = sound_->format.channels == 2 ? sample(at + frame_bytes_ / 2) : left;
            out[2 * written] = left;
            out[2 * written + 1] = right;
            ++written;
            ++next_;
        }
        return written;
    }
    int sample_rate() const override { return sound_->format.sample_rate; }

private:
    float sample(const unsigned char* at) const {
        if (sound_->format.bits == 8) return (static_cast<float>(at[0]) - 128.0f) / 128.0f;
        // Built byte by byte, so the host's byte order does not matter: bytes 00 80 make 0x8000,
        // which is -32768 and so -1.0.
        auto value = static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0] | at[1] << 8));
        return static_cast<float>(value) / 32768.0f;
    }

    std::shared_ptr<const SoundData> sound_;
    bool loop_;
    std::size_t frame_bytes_ = 2;
    std::size_t frame_count_ = 0;
    std::size_t next_ = 0;
};

// Ogg Vorbis decoded as it plays, from the compressed file in memory.
class VorbisReader final : public SoundReader {
public:
    VorbisReader(std::shared_ptr<const SoundData> sound, stb_vorbis* decoder, bool loop)
        : sound_(std::move(sound)), decoder_(decoder), loop_(loop), channels_(sound_->format.channels) {}
    // The body runs before `sound_` is released, so the decoder is closed while its bytes still
    // exist.
    ~VorbisReader() override { stb_vorbis_close(decoder_); }
    VorbisReader(const VorbisReader&) = delete;
    VorbisReader& operator=(const VorbisReader&) = delete;

    int read(float* out, int frames) override {
        int written = 0;
        bool restarted = false;
        while (written < frames) {
            // The last argument counts floats, the result frames. Mono frames land packed at the
            // front of the space left.
            int got = stb_vorbis_get_samples_float_interleaved(decoder_, channels_, out + 2 * written,
                                                               channels_ * (frames - written));
            if (got <= 0) {
                // At the end: round again for a loop, unless a restart gave nothing either.
                if (!loop_ || restarted || !stb_vorbis_seek_start(decoder_)) break;
                restarted = true;
                continue;
            }
            // Cleared once frames arrive, so a short clip can loop many times in one call, while a
            // stream that yields none cannot spin forever.
            restarted = false;
            if (channels_ == 1) {
                // Spread mono over both sides, from the back so nothing is overwritten early.
                float* at = out + 2 * written;
                // With 3 frames, at[2] goes to 4 and 5, at[1] to 2 and 3, then at[0] to 0 and 1.
                for (int i = got - 1; i >= 0; --i) at[2 * i] = at[2 * i + 1] = at[i];
            }
            written += got;
        }
        return written;
    }
    int sample_rate() const override { return sound_->format.sample_rate; }

private:
    std::shared_ptr<const SoundData> sound_;
    stb_vorbis* decoder_;
    bool loop_;
    int channels_;
};

}  // namespace

std::shared_ptr<const SoundData> load_sound(const std::string& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "it cannot be opened";
        return nullptr;
    }
    std::optional<rt::SoundFormat> format = rt::read_sound_format(in, error);
    if (!format) return nullptr;
    std::error_code ec;
    const std::uintmax_t file_bytes = std::filesystem::file_size(file, ec);
    if (ec || file_bytes > max_sound_file_bytes) {
        error = ec ? "its size cannot be read" : "it is larger than " + std::to_string(max_sound_file_bytes) + " bytes";
        return nullptr;
    }
    auto sound = std::make_shared<SoundData>();
    sound->format = *format;
    const bool wav = format->kind == rt::SoundFormat::Kind::wav;
    const std::uint64_t offset = wav ? format->data_offset : 0;
    const std::uint64_t bytes = wav ? format->data_bytes : file_bytes;
    sound->bytes.resize(bytes);
    // Reading the header may have left the stream in a failed state, in which it would refuse to
    // seek.
    in.clear();
    if (!in.seekg(static_cast<std::streamoff>(offset)) ||
        !in.read(reinterpret_cast<char*>(sound->bytes.data()), static_cast<std::streamsize>(bytes))) {
        error = "it cannot be read";
        return nullptr;
    }
    if (!wav) {
        // The decoder reads every header packet when it opens: a stream it refuses, or whose
        // figures differ from its first page's, is damaged.
        stb_vorbis* decoder = open_vorbis(*sound);
        if (!decoder) {
            error = "the Vorbis stream cannot be decoded";
            return nullptr;
        }
        stb_vorbis_info info = stb_vorbis_get_info(decoder);
        stb_vorbis_close(decoder);
        // `VorbisReader` lays out its output by the format's channels and the mixer resamples by
        // its rate, so both must match what the decoder delivers.
        if (info.channels != format->channels || static_cast<int>(info.sample_rate) != format->sample_rate) {
            error = "the Vorbis headers disagree about its channels or rate";
            return nullptr;
        }
    }
    return sound;
}

// Each Vorbis reader gets a decoder of its own. A null result can go straight to
// `SoundMixer::play`, which answers it with -1.
std::unique_ptr<SoundReader> make_reader(std::shared_ptr<const SoundData> sound, bool loop) {
    if (!sound) return nullptr;
    if (sound->format.kind == rt::SoundFormat::Kind::wav) return std::make_unique<WavReader>(std::move(sound), loop);
    stb_vorbis* decoder = open_vorbis(*sound);
    if (!decoder) return nullptr;
    return std::make_unique<VorbisReader>(std::move(sound), decoder, loop);
}

}  // namespace fe
