#include "frontend/text_layout.h"

#include <algorithm>
#include <string>

namespace fe {

namespace {

// Spaces that allow a line break. The no-break spaces (U+00A0, U+202F) that French puts before
// ";:!?" are drawn as blanks but keep their neighbours on one line.
bool is_break_space(char32_t c) { return c == U' ' || c == U'\t'; }

struct Line {
    std::size_t begin;  // index of the first character of the line
    std::size_t end;    // one past the last character drawn (trailing break spaces cut)
    float width;
};

}  // namespace

HAlign parse_halign(std::string_view value) {
    if (value == "center") return HAlign::center;
    if (value == "right") return HAlign::right;
    return HAlign::left;
}

VAlign parse_valign(std::string_view value) {
    if (value == "middle") return VAlign::middle;
    if (value == "bottom") return VAlign::bottom;
    return VAlign::top;
}

TextLayoutResult layout_text(const std::vector<StyledChar>& chars, glm::vec4 rect, HAlign halign, VAlign valign,
                             bool wrap, GlyphMetrics& metrics) {
    const std::size_t n = chars.size();
    // advance[i]: the character's own advance; kern[i]: the adjustment between i and i + 1.
    std::vector<float> advance(n, 0.0f);
    std::vector<float> kern(n, 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        if (chars[i].code == U'\n') continue;
        advance[i] = metrics.advance(chars[i].code, chars[i].bold);
        if (i + 1 < n && chars[i + 1].code != U'\n' && chars[i + 1].bold == chars[i].bold)
            kern[i] = metrics.kerning(chars[i].code, chars[i + 1].code, chars[i].bold);
    }

    auto span_width = [&](std::size_t b, std::size_t e) {
        float w = 0;
        for (std::size_t k = b; k < e; ++k) w += advance[k] + (k + 1 < e ? kern[k] : 0.0f);
        return w;
    };

    std::vector<Line> lines;
    auto add_line = [&](std::size_t b, std::size_t e) {
        while (e > b && is_break_space(chars[e - 1].code)) --e;
        lines.push_back({b, e, std::max(span_width(b, e), 0.0f)});
    };

    std::size_t line_begin = 0;
    std::size_t last_break = std::string::npos;  // first character after the latest space run
    float width = 0;                             // width of [line_begin, i)
    std::size_t i = 0;
    while (i < n) {
        char32_t c = chars[i].code;
        if (c == U'\n') {
            add_line(line_begin, i);
            line_begin = ++i;
            width = 0;
            last_break = std::string::npos;
            continue;
        }
        float step = advance[i] + (i > line_begin ? kern[i - 1] : 0.0f);
        if (wrap && !is_break_space(c) && i > line_begin && width + step > rect.z) {
            // Break at the latest space run, so the overflowing word starts the next line; a
            // word wider than the whole line breaks before this character instead.
            std::size_t next = (last_break != std::string::npos && last_break > line_begin) ? last_break : i;
            add_line(line_begin, next);
            line_begin = next;
            i = next;
            width = 0;
            last_break = std::string::npos;
            continue;
        }
        width += step;
        if (is_break_space(c) && i + 1 < n && !is_break_space(chars[i + 1].code)) last_break = i + 1;
        ++i;
    }
    add_line(line_begin, n);

    TextLayoutResult result;
    result.line_count = static_cast<int>(lines.size());
    const float line_height = metrics.line_height();
    const float total_height = line_height * static_cast<float>(lines.size());
    float top = rect.y;
    if (valign == VAlign::middle) top = rect.y + (rect.w - total_height) * 0.5f;
    if (valign == VAlign::bottom) top = rect.y + rect.w - total_height;

    float min_x = 0;
    float max_x = 0;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        float x = rect.x;
        if (halign == HAlign::center) x = rect.x + (rect.z - line.width) * 0.5f;
        if (halign == HAlign::right) x = rect.x + rect.z - line.width;
        if (l == 0 || x < min_x) min_x = x;
        if (l == 0 || x + line.width > max_x) max_x = x + line.width;
        float baseline = top + line_height * static_cast<float>(l) + metrics.ascender();
        float pen = x;
        for (std::size_t k = line.begin; k < line.end; ++k) {
            if (!is_break_space(chars[k].code))
                result.glyphs.push_back({chars[k].code, chars[k].bold, chars[k].color, {pen, baseline}});
            pen += advance[k] + (k + 1 < line.end ? kern[k] : 0.0f);
        }
    }
    result.bounds = {min_x, top, max_x - min_x, total_height};
    return result;
}

}  // namespace fe
