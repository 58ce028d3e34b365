// Rich-text styling and the text layout (with made-up metrics: every glyph 10 wide, bold 12).

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/rich_text.h"
#include "frontend/text_layout.h"

namespace {

// Checks text in two stages: fe::style_text turns a UTF-8 string into styled characters, each with
// a code, a colour and a bold flag, and fe::layout_text places them as glyphs in a rect. The
// styling tests look at the characters directly, while most layout tests go through lay, which
// runs both stages, and some regroup the placed glyphs with lines_of. FixedMetrics takes the place
// of a font, so the expected pens and bounds can be worked out by hand.
const glm::vec4 white{1, 1, 1, 1};

// Drops colour and weight, so a comparison covers the characters alone.
std::u32string codes_of(const std::vector<fe::StyledChar>& chars) {
    std::u32string out;
    for (const auto& c : chars) out.push_back(c.code);
    return out;
}

struct StyleCase {
    const char* name;
    const char* text;
    bool rich;
    const char32_t* expect;  // the characters drawn
};

// The first invalid_utf8 literal is split because a hex escape takes in every hex digit after it:
// unsplit, the "b" would join \xff. The overlong case expects one U+FFFD for each of its two
// bytes.
const StyleCase kStyleCases[] = {
    {"plain", "abc", true, U"abc"},
    {"bold_tags_removed", "a<b>b</b>c", true, U"abc"},
    {"colour_tags_removed", "<color=red>r</color><color=#00ff00>g</color>", true, U"rg"},
    {"nested", "<color=red>a<b>b<color=#0000ffff>c</color></b></color>", true, U"abc"},
    {"unknown_tag_is_text", "<i>x</i>", true, U"<i>x</i>"},
    {"unclosed_bracket_is_text", "a < b", true, U"a < b"},
    {"stray_close_dropped", "a</b></color>b", true, U"ab"},
    {"bad_colour_still_a_tag", "<color=nonsense>x</color>", true, U"x"},
    {"not_rich_keeps_tags", "<b>x</b>", false, U"<b>x</b>"},
    {"tags_are_case_sensitive", "<B>x</B>", true, U"<B>x</B>"},
    {"utf8", "día · «oui»", true, U"día · «oui»"},
    {"invalid_utf8",
     "a\xff"
     "b\xc3",
     true, U"a\uFFFDb\uFFFD"},
    {"overlong_utf8", "\xc0\xaf", true, U"\uFFFD\uFFFD"},
};

class RichTextStyle : public testing::TestWithParam<StyleCase> {};

TEST_P(RichTextStyle, DrawsThePlainCharacters) {
    const StyleCase& c = GetParam();
    EXPECT_EQ(codes_of(fe::style_text(c.text, white, fe::TextWeight::regular,
                                      c.rich ? fe::TextMarkup::rich : fe::TextMarkup::plain)),
              std::u32string(c.expect));
}

// GoogleTest requires these names to be unique and made of letters, digits and underscores, so a
// new case's name must keep to that.
INSTANTIATE_TEST_SUITE_P(All, RichTextStyle, testing::ValuesIn(kStyleCases),
                         [](const testing::TestParamInfo<StyleCase>& case_info) {
                             return std::string(case_info.param.name);
                         });

TEST(RichText, ColoursAndBoldFollowTheTagStack) {
    // An alpha of 0.5 rather than 1 lets the checks see the element's alpha multiplied into a
    // tag's colour.
    glm::vec4 base{0.5f, 0.5f, 0.5f, 0.5f};
    auto chars = fe::style_text("a<color=red>b<b>c<color=#00ff0080>d</color>e</b></color>f", base,
                                fe::TextWeight::regular, fe::TextMarkup::rich);
    ASSERT_EQ(chars.size(), 6u);
    EXPECT_EQ(chars[0].color, base);
    EXPECT_FALSE(chars[0].bold);
    // A tag's colour replaces the element's, but keeps fading with the element's alpha.
    EXPECT_EQ(chars[1].color, glm::vec4(1, 0, 0, 0.5f));
    EXPECT_TRUE(chars[2].bold);
    EXPECT_NEAR(chars[3].color.g, 1.0f, 1e-6);
    // The tag's alpha 0x80 is 128/255, about 0.502; times the element's 0.5 that gives about
    // 0.251.
    EXPECT_NEAR(chars[3].color.a, 128.0f / 255.0f * 0.5f, 1e-6);
    // Closing the inner colour returns to the enclosing red, not to the base, and leaves the open
    // bold alone.
    EXPECT_EQ(chars[4].color, glm::vec4(1, 0, 0, 0.5f));
    EXPECT_TRUE(chars[4].bold);
    EXPECT_EQ(chars[5].color, base);
    EXPECT_FALSE(chars[5].bold);
    // A bold element is bold throughout, whatever its tags say.
    for (const auto& c : fe::style_text("x</b>y", white, fe::TextWeight::bold, fe::TextMarkup::rich))
        EXPECT_TRUE(c.bold);
}

TEST(RichText, ParsesColours) {
    EXPECT_EQ(fe::parse_color("#ff8000"), glm::vec4(1.0f, 128.0f / 255.0f, 0.0f, 1.0f));
    // Eight digits carry alpha last; with six, as above, alpha is 1.
    EXPECT_EQ(fe::parse_color("#FF000080")->a, 128.0f / 255.0f);
    EXPECT_EQ(fe::parse_color("Orange"), fe::parse_color("#ffa500"));
    for (const char* bad : {"", "#", "#12345", "#1234567", "#gg0000", "nocolour", "red "})
        EXPECT_FALSE(fe::parse_color(bad).has_value()) << bad;
}

// Every glyph is 10 wide (bold 12), "AV" kerns by -2, lines are 20 apart, the baseline 8 down.
class FixedMetrics : public fe::GlyphMetrics {
public:
    float advance(char32_t, bool bold) override { return bold ? 12.0f : 10.0f; }
    float kerning(char32_t l, char32_t r, bool) override { return l == U'A' && r == U'V' ? -2.0f : 0.0f; }
    float ascender() override { return 8.0f; }
    float line_height() override { return 20.0f; }
};

struct Lines {
    std::vector<std::u32string> text;
    std::vector<float> x;  // pen of each line's first glyph
};

// Starts a new line whenever the baseline changes, so it relies on glyphs arriving line by line. A
// line without glyphs leaves no entry here; tests for empty lines use line_count instead.
Lines lines_of(const fe::TextLayoutResult& r) {
    Lines out;
    float baseline = -1e9f;
    for (const auto& g : r.glyphs) {
        if (g.pen.y != baseline) {
            baseline = g.pen.y;
            out.text.emplace_back();
            out.x.push_back(g.pen.x);
        }
        out.text.back().push_back(g.code);
    }
    return out;
}

// Markup is always parsed as rich here, so a tag in the text is taken out before layout.
fe::TextLayoutResult lay(const char* text, float width, fe::HAlign h = fe::HAlign::left, fe::VAlign v = fe::VAlign::top,
                         bool wrap = true, float height = 100) {
    FixedMetrics metrics;
    return fe::layout_text(fe::style_text(text, white, fe::TextWeight::regular, fe::TextMarkup::rich),
                           {0, 0, width, height}, h, v, wrap, metrics);
}

TEST(TextLayout, WrapsAtSpacesAndBreaksOverlongWords) {
    // 100 units hold ten glyphs; spaces are not drawn.
    auto r = lay("the cat sat on the mat", 100);
    // "sat on the" is ten characters with its spaces, exactly 100 units, so a line that just fills
    // the width still fits.
    EXPECT_EQ(lines_of(r).text, (std::vector<std::u32string>{U"thecat", U"satonthe", U"mat"}));
    EXPECT_EQ(r.line_count, 3);

    auto long_word = lay("abcdefghijklmnopqrstuvwxy z", 100);
    // The 25 letters split 10, 10 and 5; the last 5 leave room for the space and "z" on the same
    // line.
    EXPECT_EQ(lines_of(long_word).text, (std::vector<std::u32string>{U"abcdefghij", U"klmnopqrst", U"uvwxyz"}));
}

TEST(TextLayout, NewlinesBreakAndEmptyLinesCount) {
    auto r = lay("a\n\nb", 100);
    EXPECT_EQ(r.line_count, 3);
    ASSERT_EQ(r.glyphs.size(), 2u);
    EXPECT_FLOAT_EQ(r.glyphs[0].pen.y, 8.0f);
    // Baselines fall at 8, 28 and 48: the empty middle line takes its full 20.
    EXPECT_FLOAT_EQ(r.glyphs[1].pen.y, 48.0f);
}

TEST(TextLayout, NoBreakSpaceKeepsPunctuationWithItsWord) {
    // French puts a no-break space before "?": the word and its mark move to the next line together.
    auto r = lay("abcdefgh oui\u00A0?", 100);
    // Unlike a plain space, U+00A0 is kept among the glyphs.
    EXPECT_EQ(lines_of(r).text, (std::vector<std::u32string>{U"abcdefgh", U"oui\u00A0?"}));
}

TEST(TextLayout, WithoutWrapOnlyNewlinesBreak) {
    // 23 characters make 230 units, far past the width of 30.
    auto r = lay("a b c d e f g h i j k l", 30, fe::HAlign::left, fe::VAlign::top, false);
    EXPECT_EQ(r.line_count, 1);
}

TEST(TextLayout, AlignsEachLineAndIgnoresTrailingSpaces) {
    auto centred = lay("ab   \nabcd", 100, fe::HAlign::center);
    // (100 - 20) / 2 = 40 and (100 - 40) / 2 = 30; counting the three trailing spaces would put
    // the first line at 25.
    EXPECT_EQ(lines_of(centred).x, (std::vector<float>{40.0f, 30.0f}));
    auto right = lay("ab", 100, fe::HAlign::right);
    EXPECT_EQ(lines_of(right).x, std::vector<float>{80.0f});
    EXPECT_FLOAT_EQ(right.bounds.x, 80.0f);
    EXPECT_FLOAT_EQ(right.bounds.z, 20.0f);
}

TEST(TextLayout, AlignsVerticallyAndOverflowsAsTheAlignmentSays) {
    // Two lines (40 high) in a 100 high rect.
    EXPECT_FLOAT_EQ(lay("a\nb", 100, fe::HAlign::left, fe::VAlign::middle).bounds.y, 30.0f);
    // Bottom alignment gives 100 - 40 = 60, where middle gives half of that.
    EXPECT_FLOAT_EQ(lay("a\nb", 100, fe::HAlign::left, fe::VAlign::bottom).bounds.y, 60.0f);
    // Six lines (120 high) in a 100 high rect: bottom-aligned text runs out above.
    EXPECT_FLOAT_EQ(lay("a\nb\nc\nd\ne\nf", 100, fe::HAlign::left, fe::VAlign::bottom).bounds.y, -20.0f);
}

TEST(TextLayout, KerningAndBoldMovePensAndWidths) {
    FixedMetrics metrics;
    auto chars = fe::style_text("AV<b>A</b>", white, fe::TextWeight::regular, fe::TextMarkup::rich);
    auto r = fe::layout_text(chars, {0, 0, 200, 40}, fe::HAlign::left, fe::VAlign::top, true, metrics);
    ASSERT_EQ(r.glyphs.size(), 3u);
    // 10 - 2 = 8, then another 10 for the "V" puts the last pen at 18.
    EXPECT_FLOAT_EQ(r.glyphs[1].pen.x, 8.0f);   // kerned pair
    EXPECT_FLOAT_EQ(r.glyphs[2].pen.x, 18.0f);  // no kerning across a change of weight
    // The bold glyph adds its 12 to the pen at 18.
    EXPECT_FLOAT_EQ(r.bounds.z, 30.0f);
}

TEST(TextLayout, EmptyTextHasNoGlyphs) {
    auto r = lay("", 100);
    EXPECT_TRUE(r.glyphs.empty());
    // Empty text still counts as one line, as an empty line between newlines does.
    EXPECT_EQ(r.line_count, 1);
}

}  // namespace
