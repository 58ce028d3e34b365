// The glyph rasteriser of the desktop build: FreeType.

#include "frontend/font_atlas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace fe {

namespace {

FT_Face as_face(void* p) { return static_cast<FT_Face>(p); }

}  // namespace

FontAtlas::FontAtlas() = default;

FontAtlas::~FontAtlas() {
    // Faces go before the library, because FT_Done_FreeType destroys any still open and would
    // leave these handles dangling.
    for (void*& f : faces_)
        if (f) FT_Done_Face(as_face(f));
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

bool FontAtlas::load(const std::string& regular_path, const std::string& bold_path, std::string& error) {
    FT_Library library = nullptr;
    // The library outlives a failed load, so a second attempt reuses it.
    if (!library_) {
        if (FT_Init_FreeType(&library) != 0) {
            error = "FreeType cannot start";
            return false;
        }
        library_ = library;
    }
    library = static_cast<FT_Library>(library_);
    const std::string* paths[2] = {&regular_path, &bold_path};
    for (int i = 0; i < 2; ++i) {
        FT_Face face = nullptr;
        if (FT_New_Face(library, paths[i]->c_str(), 0, &face) != 0) {
            error = "cannot open the font " + *paths[i];
            return false;
        }
        // Stored at once, so the destructor releases the regular face even when the bold one fails
        // to open.
        faces_[i] = face;
    }
    texture_ = gl::Texture::single_channel(atlas_size_, atlas_size_);
    return true;
}

bool FontAtlas::select_size(bool bold) {
    int i = bold ? 1 : 0;
    if (!faces_[i]) return false;
    // The size is state inside the FT_Face, so it is set again only when the wanted size differs
    // from the last one given to this face.
    if (face_pixels_[i] != pixels_) {
        FT_Set_Pixel_Sizes(as_face(faces_[i]), 0, static_cast<FT_UInt>(pixels_));
        face_pixels_[i] = pixels_;
    }
    return true;
}

const FontAtlas::Glyph& FontAtlas::rasterise(std::uint64_t key, char32_t code, bool bold) {
    Glyph g;
    FT_Face f = as_face(face(bold));
    FT_UInt index = FT_Get_Char_Index(f, code);
    // A glyph that fails to load is still cached below, blank and with no advance, so it is not
    // tried again on each lookup.
    if (FT_Load_Glyph(f, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0) {
        const FT_GlyphSlot slot = f->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        // FreeType gives the advance in 64ths of a pixel: 640 becomes 10.
        g.advance = static_cast<float>(slot->advance.x) / 64.0f;
        int w = static_cast<int>(bitmap.width), h = static_cast<int>(bitmap.rows);
        if (w > 0 && h > 0 && bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            std::vector<std::uint8_t> rows(static_cast<std::size_t>(w) * h);
            // Rows in FreeType's bitmap are pitch bytes apart, which can be more than w, while
            // pack takes them without gaps.
            for (int y = 0; y < h; ++y)
                std::copy_n(bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch, w,
                            rows.data() + static_cast<std::size_t>(y) * w);
            // bitmap_top counts upwards from the baseline and offsets run downwards, so a top of
            // 12 becomes -12.
            return pack(key, g, w, h, rows.data(),
                        {static_cast<float>(slot->bitmap_left), -static_cast<float>(slot->bitmap_top)});
        }
    }
    // A space ends here too, blank but with its advance.
    return glyphs_.emplace(key, g).first->second;
}

float FontAtlas::kerning(char32_t left, char32_t right, bool bold) {
    if (!select_size(bold)) return 0;
    FT_Face f = as_face(face(bold));
    if (!FT_HAS_KERNING(f)) return 0;
    FT_Vector delta{};
    // The default mode gives the distance scaled to the face's current size, hence select_size
    // first; -64 draws the pair one pixel closer.
    FT_Get_Kerning(f, FT_Get_Char_Index(f, left), FT_Get_Char_Index(f, right), FT_KERNING_DEFAULT, &delta);
    return static_cast<float>(delta.x) / 64.0f;
}

float FontAtlas::ascender() {
    // The regular face's metrics serve both weights; without it the pixel size stands in.
    if (!select_size(false)) return static_cast<float>(pixels_);
    return static_cast<float>(as_face(faces_[0])->size->metrics.ascender) / 64.0f;
}

float FontAtlas::line_height() {
    if (!select_size(false)) return static_cast<float>(pixels_) * 1.2f;
    return static_cast<float>(as_face(faces_[0])->size->metrics.height) / 64.0f;
}

}  // namespace fe
