/*
 * Turns marked-up UTF-8 into characters that carry their own colour and weight. The text is first
 * decoded to code points, then scanned once: a recognised tag changes the bold depth or the colour
 * stack and yields no character, while the rest is emitted in the style in force. Malformed input
 * never stops the scan; bad bytes become replacement characters and unknown tags stay as text.
 */
#include "frontend/rich_text.h"

#include <array>
#include <cctype>
#include <utility>

namespace fe {

namespace {

constexpr char32_t replacement_char = 0xFFFD;

struct NamedColor {
    const char* name;
    unsigned rgb;
};

// The usual web colour names a scene author may reach for.
constexpr std::array<NamedColor, 24> named_colors{{
    {"aqua", 0x00ffff},      {"black", 0x000000},   {"blue", 0x0000ff},    {"brown", 0xa52a2a},  {"cyan", 0x00ffff},
    {"darkblue", 0x0000a0},  {"fuchsia", 0xff00ff}, {"green", 0x008000},   {"grey", 0x808080},   {"gray", 0x808080},
    {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},    {"magenta", 0xff00ff}, {"maroon", 0x800000}, {"navy", 0x000080},
    {"olive", 0x808000},     {"orange", 0xffa500},  {"purple", 0x800080},  {"red", 0xff0000},    {"silver", 0xc0c0c0},
    {"teal", 0x008080},      {"white", 0xffffff},   {"yellow", 0xffff00},  {"gold", 0xffd700},
}};

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::u32string decode_utf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto b0 = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t code = 0;
        // Smallest code that needs this many bytes. C0 80 decodes to 0, below 0x80, and is refused
        // as overlong.
        char32_t min_code = 0;
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        } else if ((b0 & 0xE0) == 0xC0) {
            extra = 1, code = b0 & 0x1F, min_code = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2, code = b0 & 0x0F, min_code = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            extra = 3, code = b0 & 0x07, min_code = 0x10000;
        } else {
            out.push_back(replacement_char);
            ++i;
            continue;
        }
        // The sequence's last byte must lie inside the text; a sequence cut off by the end fails
        // here before anything is read past it.
        bool ok = i + static_cast<std::size_t>(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            auto b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xC0) != 0x80) {
                ok = false;
            } else {
                // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
                code = (code << 6) | (b & 0x3F);
            }
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        if (!ok || code < min_code || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            out.push_back(replacement_char);
            // Skips only the lead byte, so a valid character right after a broken sequence
            // survives: E2 82 41 gives two replacement characters and then "A".
            ++i;
            continue;
        }
        out.push_back(code);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// Gives channels from 0 to 1, or no value when the text is neither a known name nor six or eight
// hex digits after "#". "#ff8000" gives 1, 0.502, 0 and alpha 1; the three-digit web form is
// refused.
std::optional<glm::vec4> parse_color(std::string_view value) {
    if (!value.empty() && value.front() == '#') {
        std::string_view hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
        float channels[4] = {0, 0, 0, 1};
        for (std::size_t c = 0; c < hex.size() / 2; ++c) {
            int hi = hex_digit(hex[2 * c]);
            int lo = hex_digit(hex[2 * c + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            channels[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return glm::vec4(channels[0], channels[1], channels[2], channels[3]);
    }
    for (const auto& named : named_colors) {
        if (iequals(value, named.name)) {
            return glm::vec4(static_cast<float>((named.rgb >> 16) & 0xFF) / 255.0f,
                             static_cast<float>((named.rgb >> 8) & 0xFF) / 255.0f,
                             static_cast<float>(named.rgb & 0xFF) / 255.0f, 1.0f);
        }
    }
    return std::nullopt;
}

std::vector<StyledChar> style_text(std::string_view text, glm::vec4 color, TextWeight weight, TextMarkup markup) {
    const bool bold = weight == TextWeight::bold;
    const bool rich = markup == TextMarkup::rich;
    std::vector<StyledChar> out;
    std::u32string codes = decode_utf8(text);
    out.reserve(codes.size());
    std::vector<glm::vec4> color_stack;
    // A count rather than a flag, so in "<b><b>x</b>y</b>" the y is still bold.
    int bold_depth = 0;

    // Only the innermost tag counts; the alphas of nested tags do not multiply. A tag alpha of 0.5
    // in an element of alpha 0.5 draws at 0.25.
    auto current_color = [&] {
        if (color_stack.empty()) return color;
        // A tag's colour replaces the element's, but the element's alpha still fades it.
        glm::vec4 c = color_stack.back();
        c.a *= color.a;
        return c;
    };

    std::size_t i = 0;
    while (i < codes.size()) {
        if (rich && codes[i] == U'<') {
            // The nearest ">" ends the candidate, even past another "<". In "a < b <b>c" the first
            // candidate is " b <b", which is no tag, so only its "<" is emitted and the scan goes
            // on to find the real "<b>".
            std::size_t close = codes.find(U'>', i + 1);
            if (close != std::u32string::npos) {
                // Tags are ASCII; anything else inside the brackets makes it literal text.
                std::string tag;
                bool ascii = true;
                for (std::size_t k = i + 1; k < close; ++k) {
                    if (codes[k] >= 0x80) {
                        ascii = false;
                        break;
                    }
                    tag.push_back(static_cast<char>(codes[k]));
                }
                // The same tags the runtime strips from a text's plain form, spelled the same
                // way, so that what is drawn is exactly what `dump` reports as its plain text.
                bool taken = false;
                if (ascii) {
                    // Names must match exactly, in lower case and without spaces: "<B>" stays
                    // literal.
                    if (tag == "b") {
                        ++bold_depth;
                        taken = true;
                    } else if (tag == "/b") {
                        if (bold_depth > 0) --bold_depth;
                        taken = true;
                    } else if (tag.rfind("color=", 0) == 0) {
                        std::string_view value = std::string_view(tag).substr(6);
                        // Strips one pair of matching quotes. The length test keeps a lone quote
                        // from being taken as both ends.
                        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                            value.back() == value.front()) {
                            value = value.substr(1, value.size() - 2);
                        }
                        // A colour that does not parse keeps the current one until its close.
                        color_stack.push_back(
                            parse_color(value).value_or(color_stack.empty() ? color : color_stack.back()));
                        // Taken even when the colour did not parse: the entry pushed above gives
                        // the matching close something to pop, so outer colours stay in step.
                        taken = true;
                    } else if (tag == "/color") {
                        if (!color_stack.empty()) color_stack.pop_back();
                        taken = true;
                    }
                }
                if (taken) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // Starting in bold cannot be undone by "</b>", since the tags only move the depth.
        out.push_back({codes[i], bold || bold_depth > 0, current_color()});
        ++i;
    }
    return out;
}

}  // namespace fe
