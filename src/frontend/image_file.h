#pragma once
// Image files: decoding PNG textures into RGBA and writing RGBA frames as PNG.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fe {

/// A colour channel in 0..1 as a pixel byte, rounded; values outside 0..1 are clamped.
inline std::uint8_t to_byte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

/// Bytes held in a malloc'd block, so that a decoder's own buffer can be adopted without a copy.
class PixelBuffer {
public:
    PixelBuffer() = default;
    PixelBuffer(std::size_t size, std::uint8_t fill);
    /// Takes ownership of a block from malloc (the image decoder's).
    PixelBuffer(std::uint8_t* adopted, std::size_t size);
    ~PixelBuffer();
    PixelBuffer(const PixelBuffer& other);
    PixelBuffer& operator=(const PixelBuffer& other);
    PixelBuffer(PixelBuffer&& other) noexcept;
    PixelBuffer& operator=(PixelBuffer&& other) noexcept;

    std::uint8_t* data() { return data_; }
    const std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::uint8_t& operator[](std::size_t i) { return data_[i]; }
    const std::uint8_t& operator[](std::size_t i) const { return data_[i]; }
    bool operator==(const PixelBuffer& other) const;

private:
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

struct RgbaImage {
    int width = 0;
    int height = 0;
    PixelBuffer pixels;      // rows top to bottom, 4 bytes a pixel
    bool has_alpha = false;  // the file had an alpha channel

    bool empty() const { return width <= 0 || height <= 0; }
};

/// Reverses the order of the rows in place (top first becomes bottom first).
void flip_rows(RgbaImage& image);

/// The next level of a mip chain below `width` x `height` RGBA rows: half the size in each
/// direction (at least 1), each texel the rounded mean of a 2 x 2 block (the last row or column
/// repeats when a size is odd).
RgbaImage half_size(const std::uint8_t* rgba, int width, int height);

/// One row of `half_size`: the row made of rows `row0` and `row1` of a level `width` wide.
void half_row(const std::uint8_t* row0, const std::uint8_t* row1, int width, std::uint8_t* out);

/// A whole mip chain from `level0`: the image itself first, then each `half_size` of the one
/// before, down to 1 x 1.
std::vector<RgbaImage> mip_chain(RgbaImage level0);

/// Decodes an image file (PNG, JPEG...) into RGBA rows, top row first; empty on failure, with
/// the reason in `error`.
RgbaImage read_image(const std::string& path, std::string& error);

/// An image file read a row at a time, top row first, as RGBA. A PNG that is not interlaced is
/// decoded as it is read, so only a row of it is held at any time; any other file is decoded
/// whole first and handed out a row at a time. The pixels are those `read_image` gives.
class ImageRows {
public:
    /// What decodes a file while it is read; the platform's own (see `open_row_decoder`).
    class Decoder {
    public:
        virtual ~Decoder() = default;
        /// The next row, `width` x 4 bytes; false (with the reason) when the file is damaged.
        virtual bool read_row(std::uint8_t* rgba, std::string& error) = 0;
    };
    struct Header {
        int width = 0;
        int height = 0;
        bool has_alpha = false;  // as `read_image` says it
    };

    /// False, with the reason in `error`, when the file cannot be read or decoded.
    bool open(const std::string& path, std::string& error);
    const Header& header() const { return header_; }
    /// Decodes the next row into `rgba` (width x 4 bytes); false on a damaged file or past the
    /// last row.
    bool read_row(std::uint8_t* rgba, std::string& error);

private:
    Header header_;
    std::unique_ptr<Decoder> decoder_;
    RgbaImage whole_;  // a file decoded whole
    int next_row_ = 0;
};

/// A decoder that reads `path` a row at a time, with its header filled in; null when this
/// platform has none for the file (it is then decoded whole).
std::unique_ptr<ImageRows::Decoder> open_row_decoder(const std::string& path, ImageRows::Header& header);

/// Builds a mip chain from the rows of its first level as they come, top row first: each level's
/// rows go to `emit` (level, row counted from the level's top, RGBA) as soon as the rows above
/// them are known. The levels are those `mip_chain` makes of the image turned upside down (the
/// textures' rows go bottom first), each turned back; only two rows a level are held.
class MipRowStream {
public:
    using Emit = std::function<void(int level, int row, const std::uint8_t* rgba)>;
    MipRowStream(int width, int height, Emit emit);
    /// The first level's next row from the top.
    void push(const std::uint8_t* rgba) { push(0, rgba); }
    /// How many levels the chain has (down to 1 x 1).
    int levels() const { return static_cast<int>(levels_.size()); }

private:
    struct Level {
        int width = 0;
        int height = 0;
        int rows_in = 0;                 // rows received so far
        std::vector<std::uint8_t> held;  // the first row of a pair
        std::vector<std::uint8_t> next;  // the row made for the level below
    };
    void push(int level, const std::uint8_t* rgba);

    std::vector<Level> levels_;
    Emit emit_;
};

/// Writes RGBA rows as a PNG; `bottom_up` when the rows come bottom first (as GL reads them).
/// Writes to a temporary name and renames, so a reader never sees half a file. False on failure.
bool write_png(const std::string& path, int width, int height, const std::uint8_t* rgba, bool bottom_up,
               std::string& error);

}  // namespace fe
