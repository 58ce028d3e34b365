// The interface's type in the browser build: the same atlas as the desktop's, with glyphs
// rasterised by stb_truetype instead of FreeType (no FreeType build for the web is needed).
// Sizes are pixels per em as FreeType's, advances are rounded to whole pixels as FreeType's
// light hinting does, and kerning reads the same 'kern' table, so lines lay out alike.

#include "frontend/font_atlas.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <stb_truetype.h>

#include "runtime/core/files.h"

namespace fe {

namespace {

struct StbFace {
    std::vector<unsigned char> data;  // the font file; stbtt reads it in place
    stbtt_fontinfo info{};
};

StbFace* as_face(void* p) { return static_cast<StbFace*>(p); }

}  // namespace

FontAtlas::FontAtlas() = default;

FontAtlas::~FontAtlas() {
    for (void*& f : faces_) delete as_face(f);
}

bool FontAtlas::load(const std::string& regular_path, const std::string& bold_path, std::string& error) {
    const std::string* paths[2] = {&regular_path, &bold_path};
    for (int i = 0; i < 2; ++i) {
        auto face = std::make_unique<StbFace>();
        if (std::optional<std::string> bytes = rt::read_whole_file(*paths[i]))
            face->data.assign(bytes->begin(), bytes->end());
        const int offset = face->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(face->data.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) {
            error = "cannot open the font " + *paths[i];
            return false;
        }
        delete as_face(faces_[i]);
        faces_[i] = face.release();
    }
    texture_ = gl::Texture::single_channel(atlas_size_, atlas_size_);
    return true;
}

bool FontAtlas::select_size(bool bold) {
    int i = bold ? 1 : 0;
    if (!faces_[i]) return false;
    face_pixels_[i] = pixels_;  // stbtt takes the scale with every call
    return true;
}

const FontAtlas::Glyph& FontAtlas::rasterise(std::uint64_t key, char32_t code, bool bold) {
    Glyph g;
    const stbtt_fontinfo& info = as_face(face(bold))->info;
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(pixels_));
    const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(code));
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
    g.advance = std::round(static_cast<float>(advance) * scale);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&info, index, scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    if (w > 0 && h > 0) {
        std::vector<std::uint8_t> rows(static_cast<std::size_t>(w) * h);
        stbtt_MakeGlyphBitmap(&info, rows.data(), w, h, w, scale, scale, index);
        return pack(key, g, w, h, rows.data(), {static_cast<float>(x0), static_cast<float>(y0)});
    }
    return glyphs_.emplace(key, g).first->second;
}

float FontAtlas::kerning(char32_t left, char32_t right, bool bold) {
    if (!select_size(bold)) return 0;
    const stbtt_fontinfo& info = as_face(face(bold))->info;
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(pixels_));
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&info, static_cast<int>(left), static_cast<int>(right))) *
           scale;
}

namespace {

struct LineMetrics {
    float ascender;
    float height;
};

LineMetrics line_metrics(const stbtt_fontinfo& info, int pixels) {
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(pixels));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // FreeType rounds the scaled metrics to whole pixels: the ascender up, the height to nearest.
    return {std::ceil(static_cast<float>(ascent) * scale),
            std::round(static_cast<float>(ascent - descent + gap) * scale)};
}

}  // namespace

float FontAtlas::ascender() {
    if (!select_size(false)) return static_cast<float>(pixels_);
    return line_metrics(as_face(faces_[0])->info, pixels_).ascender;
}

float FontAtlas::line_height() {
    if (!select_size(false)) return static_cast<float>(pixels_) * 1.2f;
    return line_metrics(as_face(faces_[0])->info, pixels_).height;
}

}  // namespace fe
