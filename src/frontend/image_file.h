#pragma once
// Image files: decoding PNG textures into RGBA and writing RGBA frames as PNG.

#include <algorithm>
#include <cmath>
#include <cstdint>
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

/// A whole mip chain from `level0`: the image itself first, then each `half_size` of the one
/// before, down to 1 x 1.
std::vector<RgbaImage> mip_chain(RgbaImage level0);

/// Decodes an image file (PNG, JPEG...) into RGBA rows, top row first; empty on failure, with
/// the reason in `error`.
RgbaImage read_image(const std::string& path, std::string& error);

/// Writes RGBA rows as a PNG; `bottom_up` when the rows come bottom first (as GL reads them).
/// Writes to a temporary name and renames, so a reader never sees half a file. False on failure.
bool write_png(const std::string& path, int width, int height, const std::uint8_t* rgba, bool bottom_up,
               std::string& error);

}  // namespace fe
