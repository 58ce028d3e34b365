#pragma once
// Rich-text markup of interface texts, turned into styled characters.
//
// Understood tags, exactly as the runtime's `rt::Text::plain_text` strips them: <b>...</b> (bold)
// and <color=VALUE>...</color>, nested as a stack, VALUE a colour name, #RRGGBB or #RRGGBBAA. A
// colour that does not parse keeps the colour in force, and a closing tag with nothing open is
// dropped, so the characters drawn are always the text's plain form. Anything else between "<"
// and ">" is literal text. Unclosed tags run to the end. The input is UTF-8; an invalid byte
// becomes U+FFFD and decoding goes on with the next byte.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace fe {

struct StyledChar {
    char32_t code;
    bool bold;
    glm::vec4 color;
};

/// Decodes UTF-8 into code points (invalid sequences become U+FFFD, one per bad byte).
std::u32string decode_utf8(std::string_view text);

/// A colour tag's value: a name ("red", "orange"...) or "#RRGGBB" / "#RRGGBBAA"; case-insensitive.
std::optional<glm::vec4> parse_color(std::string_view value);

/// The type a run of text starts in.
enum class TextWeight { regular, bold };
/// Whether the tags above apply (rich) or every character is literal (plain).
enum class TextMarkup { plain, rich };

/// Styles `text` starting from `color` and `weight`, its tags read as `markup` says.
std::vector<StyledChar> style_text(std::string_view text, glm::vec4 color, TextWeight weight, TextMarkup markup);

}  // namespace fe
