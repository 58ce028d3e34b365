/*
 * Caches each glyph under its character, weight and pixel size, and packs its bitmap into rows, or
 * shelves, of one texture. A lookup that misses selects the face's size, rasterises and stores the
 * result, drawable or blank. Running out of room sets a flag that the next begin_frame acts on, so
 * texture coordinates handed out during a frame hold until then.
 */
#include "frontend/font_atlas.h"

#include <algorithm>
#include <cmath>

namespace fe {

std::uint64_t FontAtlas::glyph_key(char32_t code, bool bold, int pixels) {
    // The code takes the low 32 bits, the size starts at bit 32 and the weight sits at bit 48,
    // which sizes up to 256 cannot reach.
    return (static_cast<std::uint64_t>(bold) << 48) | (static_cast<std::uint64_t>(pixels) << 32) | code;
}

void* FontAtlas::face(bool bold) { return faces_[bold ? 1 : 0]; }

void FontAtlas::begin_frame() {
    if (!full_) return;
    full_ = false;
    ++generation_;
    glyphs_.clear();
    shelf_x_ = shelf_y_ = 1;
    shelf_height_ = 0;
    atlas_size_ = std::min(atlas_size_ * 2, max_atlas_size);
    texture_ = gl::Texture::single_channel(atlas_size_, atlas_size_);
}

void FontAtlas::set_pixel_size(float pixels) { pixels_ = std::clamp(static_cast<int>(std::lround(pixels)), 4, 256); }

const FontAtlas::Glyph& FontAtlas::pack(std::uint64_t key, Glyph g, int w, int h, const std::uint8_t* rows,
                                        glm::vec2 offset) {
    // Shelf packing with a pixel of air around each glyph against bleeding.
    if (shelf_x_ + w + 1 > atlas_size_) {
        shelf_x_ = 1;
        shelf_y_ += shelf_height_ + 1;
        shelf_height_ = 0;
    }
    // Tested after the wrap, so w + 2 catches a bitmap too wide even for an empty shelf: at 512, a
    // width of 510 fits and 511 does not.
    if (shelf_y_ + h + 1 > atlas_size_ || w + 2 > atlas_size_) {
        full_ = true;  // drawn blank now; the atlas starts over next frame
        return glyphs_.emplace(key, g).first->second;
    }
    texture_.update_single_channel(shelf_x_, shelf_y_, w, h, rows);
    g.offset = offset;
    g.size = {static_cast<float>(w), static_cast<float>(h)};
    g.uv0 = {static_cast<float>(shelf_x_) / atlas_size_, static_cast<float>(shelf_y_) / atlas_size_};
    g.uv1 = {static_cast<float>(shelf_x_ + w) / atlas_size_, static_cast<float>(shelf_y_ + h) / atlas_size_};
    g.blank = false;
    shelf_x_ += w + 1;
    shelf_height_ = std::max(shelf_height_, h);
    return glyphs_.emplace(key, g).first->second;
}

const FontAtlas::Glyph& FontAtlas::glyph(char32_t code, bool bold) {
    std::uint64_t key = glyph_key(code, bold, pixels_);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    if (!select_size(bold)) return glyphs_.emplace(key, Glyph{}).first->second;
    return rasterise(key, code, bold);
}

float FontAtlas::advance(char32_t code, bool bold) { return glyph(code, bold).advance; }

}  // namespace fe
