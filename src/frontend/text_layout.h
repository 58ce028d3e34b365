#pragma once
// Lays styled characters out in a rect: line breaks at "\n", word wrap at spaces (a word wider
// than the rect breaks between its characters), horizontal alignment left / center / right and
// vertical alignment top / middle / bottom. Text taller than its rect overflows it below (top),
// on both sides (middle) or above (bottom), as the alignment implies.
//
// Positions are in whatever unit the metrics use (the UI renderer passes pixels). The layout
// knows nothing of fonts: it asks a `GlyphMetrics` for advances, kerning and line metrics, so
// tests can lay text out with made-up metrics.

#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "frontend/rich_text.h"

namespace fe {

class GlyphMetrics {
public:
    virtual ~GlyphMetrics() = default;
    /// Horizontal advance of one character.
    virtual float advance(char32_t code, bool bold) = 0;
    /// Extra advance between two characters of the same weight (usually 0 or negative).
    virtual float kerning(char32_t left, char32_t right, bool bold) = 0;
    /// Distance from the top of a line to its baseline.
    virtual float ascender() = 0;
    /// Distance between the baselines of two lines.
    virtual float line_height() = 0;
};

struct PlacedGlyph {
    char32_t code;
    bool bold;
    glm::vec4 color;
    glm::vec2 pen;  // x of the glyph's origin and y of its baseline
};

struct TextLayoutResult {
    std::vector<PlacedGlyph> glyphs;  // spaces and line breaks are not included
    int line_count = 0;
    glm::vec4 bounds{0.0f};  // x, y, width, height of the laid-out lines
};

enum class HAlign { left, center, right };
enum class VAlign { top, middle, bottom };

HAlign parse_halign(std::string_view value);  // unknown values read as left
VAlign parse_valign(std::string_view value);  // unknown values read as top

/// Lays out `chars` in `rect` (x, y, width, height; y down). With `wrap` false only "\n" breaks.
TextLayoutResult layout_text(const std::vector<StyledChar>& chars, glm::vec4 rect, HAlign halign, VAlign valign,
                             bool wrap, GlyphMetrics& metrics);

}  // namespace fe
