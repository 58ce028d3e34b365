/*
 * Binds and checks a text element's scene fields and derives two views of its string: the headline
 * split from the rest, and the text without its tags. Both are worked out anew on each call and
 * leave the stored text as it is.
 */
#include "runtime/builtin/text.h"

#include "runtime/scene/scene_object.h"

namespace rt {

void Text::describe(ComponentSchema<Text>& s) {
    s.field("text", &Text::text);
    s.field("size", &Text::size);
    s.field("color", &Text::color);
    s.field("align", &Text::align);
    s.field("valign", &Text::valign);
    s.field("bold", &Text::bold);
    s.field("rich_text", &Text::rich_text);
    s.field("wrap", &Text::wrap);
    s.field("rect", &Text::rect);
    s.field("anchor", &Text::anchor);
    s.field("lead_size", &Text::lead_size);
    s.field("lead_unless", &Text::lead_unless);
    s.check([](const Text& t, CheckContext& ctx) {
        if (t.align != "left" && t.align != "center" && t.align != "right")
            ctx.issue(LoadError::bad_content, "text.align", "\"" + t.align + "\" is not left, center or right");
        if (t.valign != "top" && t.valign != "middle" && t.valign != "bottom")
            ctx.issue(LoadError::bad_content, "text.valign", "\"" + t.valign + "\" is not top, middle or bottom");
    });
}

std::optional<Text::Lead> Text::lead() const {
    if (lead_size <= 0.0f || text.empty()) return std::nullopt;
    if (lead_unless) {
        // An object without a text element counts as empty and does not hold the headline back.
        const Text* other = lead_unless->get_component<Text>();
        if (other && !other->text.empty()) return std::nullopt;
    }
    auto blank = [](char c) { return c == ' ' || c == '\n' || c == '\t'; };
    // Text that opens with a blank or, in rich text, with a tag has no first word to lift out.
    if (blank(text[0]) || (rich_text && text[0] == '<')) return std::nullopt;
    std::size_t end = 0;
    while (end < text.size() && !blank(text[end]) && !(rich_text && text[end] == '<')) ++end;
    // Skips the whole run of blanks, line breaks included: "Yes.\n\nIt is" gives "Yes." and "It
    // is". A lone word leaves the rest empty.
    std::size_t rest = end;
    while (rest < text.size() && blank(text[rest])) ++rest;
    return Lead{text.substr(0, end), text.substr(rest)};
}

std::string Text::plain_text() const {
    if (!rich_text) return text;
    // Tags are <b>, </b>, <color=...> and </color>; anything else between < and > stays text.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            std::size_t end = text.find('>', i);
            if (end != std::string::npos) {
                std::string_view tag(text.data() + i + 1, end - i - 1);
                if (tag == "b" || tag == "/b" || tag == "/color" || tag.substr(0, 6) == "color=") {
                    // Jumps to the closing bracket; the loop's own increment then steps past it.
                    i = end;
                    continue;
                }
            }
        }
        // Only this one character is copied, so a stray "<" does not swallow a later tag: "a <
        // <b>c</b>" becomes "a < c".
        out.push_back(text[i]);
    }
    return out;
}

void Text::dump_state(nlohmann::json& out) const { out["plain_text"] = plain_text(); }

}  // namespace rt
