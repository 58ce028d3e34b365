#pragma once
// Image files: decoding PNG textures into RGBA and writing RGBA frames as PNG.

#include <cstdint>
#include <string>
#include <vector>

namespace fe {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;   // rows top to bottom, 4 bytes a pixel
    bool has_alpha = false;             // the file had an alpha channel

    bool empty() const { return width <= 0 || height <= 0; }
};

/// Decodes an image file (PNG, JPEG...) into RGBA rows, top row first; empty on failure, with
/// the reason in `error`.
RgbaImage read_image(const std::string& path, std::string& error);

/// Writes RGBA rows as a PNG; `bottom_up` when the rows come bottom first (as GL reads them).
/// Writes to a temporary name and renames, so a reader never sees half a file. False on failure.
bool write_png(const std::string& path, int width, int height, const std::uint8_t* rgba, bool bottom_up,
               std::string& error);

}  // namespace fe
