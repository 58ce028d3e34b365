#pragma once
// The interface's type: DejaVu Sans and Sans Bold, rasterised on demand at the pixel sizes the
// canvas needs and packed into one glyph-coverage texture. The rasteriser is FreeType on the
// desktop (font_atlas_freetype.cpp) and stb_truetype in the browser build (web/font_atlas_stb.cpp);
// the packing is shared (font_atlas.cpp). Also the metrics the
// text layout asks for, at the size chosen with `set_pixel_size`.
//
// When the texture is full, the glyphs that did not fit draw blank for that one frame and the next
// `begin_frame` starts the texture over, twice as large (up to 2048 x 2048, then the same size),
// so a screen full of text settles after a frame or two. Needs a current GL context.

#include <cstdint>
#include <string>
#include <unordered_map>

#include <glm/glm.hpp>

#include "frontend/gl/gl_resources.h"
#include "frontend/text_layout.h"

namespace fe {

class FontAtlas : public GlyphMetrics {
public:
    FontAtlas();
    ~FontAtlas() override;
    FontAtlas(const FontAtlas&) = delete;  // owns the rasteriser's handles
    FontAtlas& operator=(const FontAtlas&) = delete;

    /// Opens both faces; false with the reason in `error` when either cannot be read.
    bool load(const std::string& regular_path, const std::string& bold_path, std::string& error);
    bool is_loaded() const { return faces_[0] != nullptr; }

    /// Clears a full texture (see above). Call before a frame's text.
    void begin_frame();
    /// The size (pixels per em, rounded, 4..256) that the following calls use.
    void set_pixel_size(float pixels);

    struct Glyph {
        glm::vec2 offset{0.0f};  // from the pen to the bitmap's top-left corner, pixels, y down
        glm::vec2 size{0.0f};    // bitmap size in pixels
        glm::vec2 uv0{0.0f};     // texture coordinates of the top-left and bottom-right corners
        glm::vec2 uv1{0.0f};
        float advance = 0;
        bool blank = true;  // nothing to draw (a space, or it did not fit)
    };
    const Glyph& glyph(char32_t code, bool bold);

    float advance(char32_t code, bool bold) override;
    float kerning(char32_t left, char32_t right, bool bold) override;
    float ascender() override;
    float line_height() override;

    const gl::Texture& texture() const { return texture_; }
    /// Counts the times the texture was started over: glyphs drawn before may have moved.
    std::uint64_t generation() const { return generation_; }

private:
    void* face(bool bold);
    bool select_size(bool bold);
    static std::uint64_t glyph_key(char32_t code, bool bold, int pixels);
    /// Rasterises a glyph not yet in the atlas at the current size (the face's size is selected)
    /// and stores it under `key`, packed or blank.
    const Glyph& rasterise(std::uint64_t key, char32_t code, bool bold);
    /// Packs a w x h coverage bitmap (rows tightly packed) for `key`, with `g`'s advance already
    /// set and `offset` from the pen to its top-left corner; a full texture keeps it blank.
    const Glyph& pack(std::uint64_t key, Glyph g, int w, int h, const std::uint8_t* rows, glm::vec2 offset);

    static constexpr int first_atlas_size = 512;
    static constexpr int max_atlas_size = 2048;
    int atlas_size_ = first_atlas_size;
    void* library_ = nullptr;              // the rasteriser's library, if it has one (FT_Library)
    void* faces_[2] = {nullptr, nullptr};  // FT_Face regular, bold
    int face_pixels_[2] = {0, 0};          // the size each face is set to now
    int pixels_ = 16;
    gl::Texture texture_;
    int shelf_x_ = 1, shelf_y_ = 1, shelf_height_ = 0;
    bool full_ = false;
    std::uint64_t generation_ = 0;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
};

}  // namespace fe
