/*
 * Checks the rules for card texts, string tables, French typography, shared wording and the
 * glossary by feeding them text built in memory and comparing the faults that come back. Helpers
 * build a text that passes, and a bad case usually spoils one field or entry of it, so that a test
 * can ask for a single fault at a known place. Two kinds of card line are needed: the plain one
 * meets the format but repeats its wording, while the varied one also passes the style rules. The
 * tool's tests write such texts to disk and judge the printed lines and the exit status. Helpers
 * count card lines from 0, faults from 1.
 */
#include "card_text_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A well-formed card line: every rule of the format holds.
std::string good_line(int index) {
    // Seven "@" signs part eight fields: 0 the name, 1 the key phrases, 2 to 5 the general, past,
    // present and future meanings, 6 the yes/no meaning and 7 the answer. The answer follows the
    // index: 30 gives "1", 4 gives "0" and 5 gives "-1". Several tests below rely on that to know
    // which answer they change.
    return "Card " + std::to_string(index) +
           "@New start \u00B7 Quiet courage \u00B7 Open door@General meaning.@Past meaning.@Present "
           "meaning.@Future meaning.@Yes/no meaning.@" +
           (index % 3 == 0   ? "1"
            : index % 3 == 1 ? "0"
                             : "-1");
}

std::vector<std::string> good_lines() {
    std::vector<std::string> lines;
    for (int i = 0; i < content::card_count; ++i) lines.push_back(good_line(i));
    return lines;
}

std::string join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The good file with line `index` (0-based) replaced.
std::string with_line(int index, const std::string& line) {
    // `index` is not checked, so it must lie between 0 and `card_count` - 1.
    std::vector<std::string> lines = good_lines();
    lines[index] = line;
    return join(lines);
}

// `line` with field `field` replaced.
std::string replace_field(const std::string& line, int field, const std::string& text) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    // `std::getline` yields no piece after a final "@", so a line whose last field is empty would
    // come out one field short. The callers pass lines that still end in an answer.
    for (std::string piece; std::getline(in, piece, '@');) fields.push_back(piece);
    // The new text is not escaped: "Card@ten" put into field 0 makes a line of nine fields, which
    // one bad case uses. The field itself must exist in the line.
    fields[field] = text;
    std::string out;
    for (std::size_t k = 0; k < fields.size(); ++k) out += (k ? "@" : "") + fields[k];
    return out;
}

// The good line `index` with field `field` replaced.
std::string line_with_field(int index, int field, const std::string& text) {
    return replace_field(good_line(index), field, text);
}

// No faults give an empty string, so comparing with "" both tests for none and prints every fault
// when the test fails.
std::string describe(const std::vector<content::Fault>& faults) {
    std::string text;
    for (const content::Fault& f : faults) text += content::format_fault(f) + "\n";
    return text;
}

TEST(CardTextCheck, GoodFileHasNoFault) {
    EXPECT_EQ(describe(content::check_card_text("cards.txt", join(good_lines()))), "");
}

TEST(CardTextCheck, MissingFinalLineFeedIsAccepted) {
    std::string text = join(good_lines());
    // Drops the line feed after the last card, which must not make that line count as missing.
    text.pop_back();
    EXPECT_EQ(describe(content::check_card_text("cards.txt", text)), "");
}

TEST(CardTextCheck, AcceptsFourAndFivePhrasesAndMultibyteText) {
    const std::string line =
        line_with_field(3, 1, "Élan \u00B7 Cœur ouvert \u00B7 Tiempo de sí \u00B7 Neue Wege \u00B7 Fin");
    EXPECT_EQ(describe(content::check_card_text("cards.txt", with_line(3, line))), "");
}

struct BadCards {
    const char* label;
    std::string bytes;
    int line;           // 1-based, as printed
    const char* field;  // "0".."7" or "-"
};

// gtest finds this overload by the argument's type and prints the label; otherwise it would dump
// the bytes of the struct.
void PrintTo(const BadCards& c, std::ostream* os) { *os << c.label; }

std::vector<BadCards> bad_cards() {
    std::vector<std::string> short_file = good_lines();
    short_file.pop_back();
    std::vector<std::string> long_file = good_lines();
    // The extra line is well formed in itself, so only its being the 79th can be at fault.
    long_file.push_back(good_line(78));
    return {
        {"crlf_line", with_line(4, good_line(4) + "\r"), 5, "7"},
        {"carriage_return_inside_text", with_line(9, line_with_field(9, 2, "One\rTwo.")), 10, "2"},
        {"seven_fields", with_line(9, good_line(9).substr(0, good_line(9).rfind('@'))), 10, "-"},
        {"nine_fields", with_line(10, line_with_field(10, 0, "Card@ten")), 11, "-"},
        {"empty_name", with_line(0, line_with_field(0, 0, "")), 1, "0"},
        {"blank_meaning", with_line(12, line_with_field(12, 4, "  ")), 13, "4"},
        {"empty_yes_no_meaning", with_line(77, line_with_field(77, 6, "")), 78, "6"},
        {"answer_two", with_line(20, line_with_field(20, 7, "2")), 21, "7"},
        {"answer_with_blank", with_line(21, line_with_field(21, 7, " 1")), 22, "7"},
        {"answer_empty", with_line(22, line_with_field(22, 7, "")), 23, "7"},
        {"empty_phrase", with_line(30, line_with_field(30, 1, "a \u00B7  \u00B7 b")), 31, "1"},
        {"two_phrases", with_line(31, line_with_field(31, 1, "a \u00B7 b")), 32, "1"},
        {"six_phrases", with_line(32, line_with_field(32, 1, "a \u00B7 b \u00B7 c \u00B7 d \u00B7 e \u00B7 f")), 33,
         "1"},
        {"stray_dot", with_line(33, line_with_field(33, 1, "a\u00B7b \u00B7 c \u00B7 d")), 34, "1"},
        {"leading_bullet", with_line(34, line_with_field(34, 1, "\u00B7 a \u00B7 b \u00B7 c")), 35, "1"},
        {"double_blank", with_line(35, line_with_field(35, 1, "a \u00B7  b \u00B7 c")), 36, "1"},
        {"bad_utf8_lead", with_line(40, line_with_field(40, 2, "caf\xC3(")), 41, "2"},
        {"bad_utf8_truncated_at_separator", with_line(41, line_with_field(41, 6, "caf\xC3")), 42, "6"},
        {"bad_utf8_overlong", with_line(42, line_with_field(42, 0, "\xC0\xAF")), 43, "0"},
        {"bad_utf8_surrogate", with_line(43, line_with_field(43, 3, "\xED\xA0\x80")), 44, "3"},
        {"bad_utf8_above_range", with_line(44, line_with_field(44, 5, "\xF4\x90\x80\x80")), 45, "5"},
        {"empty_line_inside", with_line(50, ""), 51, "-"},
        {"seventy_seven_lines", join(short_file), 78, "-"},
        {"seventy_nine_lines", join(long_file), 79, "-"},
        {"empty_line_at_end", join(good_lines()) + "\n", 79, "-"},
        {"empty_file", "", 1, "-"},
        {"byte_order_mark", "\xEF\xBB\xBF" + join(good_lines()), 1, "0"},
    };
}

class CardTextCheckBadInput : public testing::TestWithParam<BadCards> {};

TEST_P(CardTextCheckBadInput, ReportsOneFaultAtLineAndField) {
    const std::vector<content::Fault> faults = content::check_card_text("cards.txt", GetParam().bytes);
    // One mistake must give one fault: a line with the wrong number of fields, say, must not also
    // be blamed for each field that moved.
    ASSERT_EQ(faults.size(), 1u) << describe(faults);
    EXPECT_EQ(faults[0].file, "cards.txt");
    EXPECT_EQ(faults[0].line, GetParam().line) << describe(faults);
    EXPECT_EQ(faults[0].field, GetParam().field) << describe(faults);
}

INSTANTIATE_TEST_SUITE_P(All, CardTextCheckBadInput, testing::ValuesIn(bad_cards()),
                         [](const testing::TestParamInfo<BadCards>& p) { return std::string(p.param.label); });

TEST(CardTextCheck, CrlfFileReportsEveryLine) {
    std::string text;
    for (const std::string& line : good_lines()) text += line + "\r\n";
    const std::vector<content::Fault> faults = content::check_card_text("cards.txt", text);
    // Each line is judged by itself, so a file saved with CRLF endings gives 78 faults, all at the
    // answer field, and not one for the file.
    ASSERT_EQ(faults.size(), 78u);
    EXPECT_EQ(faults.front().line, 1);
    EXPECT_EQ(faults.back().line, 78);
    for (const content::Fault& f : faults) EXPECT_EQ(f.field, "7");
}

TEST(CardTextCheck, FaultsOnSeveralLinesAreAllReported) {
    std::vector<std::string> lines = good_lines();
    lines[2] = line_with_field(2, 7, "yes");
    lines[60] = line_with_field(60, 0, "");
    const std::vector<content::Fault> faults = content::check_card_text("cards.txt", join(lines));
    ASSERT_EQ(faults.size(), 2u) << describe(faults);
    // A printed fault starts with file, line and field, each followed by a colon. The 14 and 15
    // characters compared are just that prefix, which leaves the wording free. Faults come in the
    // order of the lines.
    EXPECT_EQ(content::format_fault(faults[0]).substr(0, 14), "cards.txt:3:7:");
    EXPECT_EQ(content::format_fault(faults[1]).substr(0, 15), "cards.txt:61:0:");
}

TEST(CardAnswersAgree, ReportsTheLaterFileAndLineThatDiffer) {
    const std::string first = join(good_lines());
    const std::string second = with_line(30, line_with_field(30, 7, "-1"));  // line 31 has "1" in the first
    const std::string third = with_line(70, line_with_field(70, 7, "1"));    // line 71 has "0" in the first
    const std::vector<content::Fault> faults =
        content::check_answers_agree({{"es.txt", first}, {"en.txt", second}, {"fr.txt", third}});
    ASSERT_EQ(faults.size(), 2u) << describe(faults);
    EXPECT_EQ(faults[0].file, "en.txt");
    EXPECT_EQ(faults[0].line, 31);
    EXPECT_EQ(faults[0].field, "7");
    EXPECT_EQ(faults[1].file, "fr.txt");
    EXPECT_EQ(faults[1].line, 71);
    EXPECT_EQ(faults[1].field, "7");
}

TEST(CardAnswersAgree, SameAnswersOrInvalidOnesGiveNoAgreementFault) {
    const std::string first = join(good_lines());
    // An invalid answer is the per-file check's fault, not a disagreement; a short file compares
    // only the lines it has.
    std::vector<std::string> short_lines = good_lines();
    // Forty lines remain, and the sixth has the answer "2" where the first file has "-1". Neither
    // the missing lines nor the invalid answer may count as a disagreement.
    short_lines.resize(40);
    short_lines[5] = line_with_field(5, 7, "2");
    EXPECT_EQ(describe(content::check_answers_agree({{"a", first}, {"b", first}, {"c", join(short_lines)}})), "");
}

// A string table laid out one value a line, so that faults can be checked for their line.
std::string strings_json(int menu_count, int tit_count, int sub_count) {
    // Writes one entry a line, with a comma after each but the last, since JSON allows no trailing
    // comma.
    auto array = [](const char* prefix, int count) {
        std::string text = "[\n";
        for (int i = 0; i < count; ++i)
            text += "    \"" + std::string(prefix) + std::to_string(i) + "\"" + (i + 1 < count ? ",\n" : "\n");
        return text + "  ]";
    };
    return "{\n  \"menu\": " + array("Menu ", menu_count) + ",\n  \"tit_text\": " + array("Title ", tit_count) +
           ",\n  \"sub_text\": " + array("Sentence ", sub_count) + "\n}\n";
}

// The sizes 15, 10 and 10 are lower limits, so the longer table passes as well.
TEST(StringTableCheck, GoodTablesHaveNoFault) {
    EXPECT_EQ(describe(content::check_string_table("s.json", strings_json(15, 10, 10))), "");
    EXPECT_EQ(describe(content::check_string_table("s.json", strings_json(16, 12, 11))), "");
}

// `field` is the array's name for a fault of the array, the name with an index for one entry, and
// "-" when the text as a whole cannot be used.
struct BadStrings {
    const char* label;
    std::string json;
    int line;
    const char* field;
};

void PrintTo(const BadStrings& c, std::ostream* os) { *os << c.label; }

std::vector<BadStrings> bad_strings() {
    std::string empty_title = strings_json(15, 10, 10);
    // The length replaced includes both quotes: 9 characters for "Title 3" and 12 for "Sentence 0"
    // below. No line feed is touched, so the entries keep their lines.
    empty_title.replace(empty_title.find("\"Title 3\""), 9, "\"\"");
    std::string number_in_sub = strings_json(15, 10, 10);
    number_in_sub.replace(number_in_sub.find("\"Sentence 0\""), 12, "7");
    // In the laid-out 15/10/10 table "menu" opens on line 2 with its entries on lines 3 to 17,
    // "tit_text" opens on line 19 with entry k on line 20 + k, and "sub_text" opens on line 31
    // with entry k on line 32 + k.
    return {
        {"not_json", "{\n  \"menu\": [\n    \"a\",\n  }\n", 4, "-"},
        {"top_level_array", "[\"a\"]", 1, "-"},
        {"menu_missing", R"({"tit_text": ["a","b","c","d","e","f","g","h","i","j"],
                             "sub_text": ["a","b","c","d","e","f","g","h","i","j"]})",
         1, "menu"},
        {"menu_not_array", R"({"menu": "Cross",
                               "tit_text": ["a","b","c","d","e","f","g","h","i","j"],
                               "sub_text": ["a","b","c","d","e","f","g","h","i","j"]})",
         1, "menu"},
        {"menu_fourteen", strings_json(14, 10, 10), 2, "menu"},
        {"sub_text_nine", strings_json(15, 10, 9), 31, "sub_text"},
        {"empty_title", empty_title, 23, "tit_text[3]"},
        {"number_in_sub_text", number_in_sub, 32, "sub_text[0]"},
        {"invalid_utf8", "{\"menu\": [\"caf\xC3(\"]}", 1, "-"},
        {"number_beyond_a_double", "{\"menu\": [1e999]}\n", 1, "-"},
        {"exponent_beyond_a_double", "4e5400", 1, "-"},
    };
}

class StringTableCheckBadInput : public testing::TestWithParam<BadStrings> {};

TEST_P(StringTableCheckBadInput, ReportsOneFaultAtLineAndField) {
    const std::vector<content::Fault> faults = content::check_string_table("s.json", GetParam().json);
    // A missing or misshapen array must not bring a second fault for the keys after it. The
    // numbers 1e999 and 4e5400 exceed the largest double, about 1.8e308, and have to come back as
    // a fault on their line like any other bad JSON.
    ASSERT_EQ(faults.size(), 1u) << describe(faults);
    EXPECT_EQ(faults[0].line, GetParam().line) << describe(faults);
    EXPECT_EQ(faults[0].field, GetParam().field) << describe(faults);
}

INSTANTIATE_TEST_SUITE_P(All, StringTableCheckBadInput, testing::ValuesIn(bad_strings()),
                         [](const testing::TestParamInfo<BadStrings>& p) { return std::string(p.param.label); });

// A card line that the style rules accept: every field opens with words of its own line, and the
// French marks carry their no-break spaces.
std::string varied_line(int index) {
    // The number is placed among the first words of each text field, so no two lines share an
    // opening. In the yes/no meaning it follows "Road", because a leading "Yes" is passed over
    // when openings are compared.
    const std::string n = std::to_string(index);
    return "Card " + n + "@Start " + n + " \u00B7 Quiet courage \u00B7 Open door@Meaning " + n +
           "\u00A0: general.@Past " + n + ".@Present " + n + "\u00A0?@Future " + n + "\u00A0!@Yes. Road " + n +
           " is open.@" +
           (index % 3 == 0   ? "1"
            : index % 3 == 1 ? "0"
                             : "-1");
}

std::vector<std::string> varied_lines() {
    std::vector<std::string> lines;
    for (int i = 0; i < content::card_count; ++i) lines.push_back(varied_line(i));
    return lines;
}

TEST(CardStyleCheck, VariedFileHasNoFaultInAnyLanguage) {
    // The answer column repeats "1", "0" and "-1" 26 times each, and is not an opening.
    for (const char* name : {"cards_fr.txt", "cards_en.txt"})
        EXPECT_EQ(describe(content::check_card_style(name, join(varied_lines()))), "") << name;
}

// Only the end of the file's name counts, with or without an extension. "frites.txt" has the
// letters but not the ending, and a folder called "texts_fr" does not make its files French.
TEST(CardStyleCheck, FrenchFileIsKnownByItsName) {
    EXPECT_TRUE(content::is_french_file("cards_fr.txt"));
    EXPECT_TRUE(content::is_french_file("/srv/assets/texts/strings_fr.json"));
    EXPECT_TRUE(content::is_french_file("cards_fr"));
    EXPECT_FALSE(content::is_french_file("cards_en.txt"));
    EXPECT_FALSE(content::is_french_file("frites.txt"));
    EXPECT_FALSE(content::is_french_file("texts_fr/cards.txt"));
}

// `column` counts characters from 1, not bytes, and points at the mark and not at the space before
// it: in "Voici : oui" the space is the sixth character and the colon the seventh.
struct BadFrench {
    const char* label;
    std::string text;
    int column;
};

void PrintTo(const BadFrench& c, std::ostream* os) { *os << c.label; }

std::vector<BadFrench> bad_french() {
    // Text that is passed over still counts toward the column: the colon after "<b>Attention</b>"
    // is at 3 + 9 + 4 + 1 = 17. In "À 10:30 : départ" the colon inside the time is let through and
    // only the one at 9 is reported. An invalid byte counts as one character, which puts the last
    // row's question mark at 6.
    return {
        {"ascii_apostrophe", "l'amour", 2},
        {"plain_space_before_colon", "Voici : oui", 7},
        {"plain_space_before_semicolon", "oui ; non", 5},
        {"no_space_before_question", "Vraiment?", 9},
        {"no_space_before_exclamation", "Oui!", 4},
        {"plain_space_after_open_guillemet", "« oui\u00A0»", 1},
        {"no_space_before_close_guillemet", "«\u00A0oui»", 6},
        {"colon_after_a_time", "À 10:30 : départ", 9},
        {"colon_after_markup", "<b>Attention</b>: oui", 17},
        {"question_after_an_address", "Voir https://exemple.fr/a?b=1 ou pas?", 37},
        {"invalid_utf8_before_mark", "caf\xC3 ?", 6},
    };
}

class FrenchTypographyBadInput : public testing::TestWithParam<BadFrench> {};

TEST_P(FrenchTypographyBadInput, FindsOneIssueAtItsColumn) {
    const std::vector<content::TextIssue> issues = content::french_typography_issues(GetParam().text);
    // The message is read only if an issue exists, since the text after `<<` is built when the
    // count is wrong, and the list may then be empty.
    ASSERT_EQ(issues.size(), 1u) << (issues.empty() ? "" : issues[0].message);
    EXPECT_EQ(issues[0].column, GetParam().column) << issues[0].message;
}

INSTANTIATE_TEST_SUITE_P(All, FrenchTypographyBadInput, testing::ValuesIn(bad_french()),
                         [](const testing::TestParamInfo<BadFrench>& p) { return std::string(p.param.label); });

TEST(FrenchTypography, AcceptsNoBreakSpacesAndSkipsMarkupAddressesAndTimes) {
    // Each text holds marks that would be faults elsewhere. Both the normal and the narrow
    // no-break space are accepted, and a second mark directly after the first needs no space.
    // Marks inside tags, addresses and times are skipped, as are those that open a text or a line.
    // Invalid bytes alone are no typography issue.
    for (const char* text : {
             "Vraiment\u00A0?! Oui\u202F; non\u00A0: «\u00A0mot\u202F» et l\u2019amour.",
             "À 10:30, puis 3:2.",
             "<color=#A0B0C0><b>Titre</b></color> <color='blue'>x</color>",
             "Voir https://exemple.fr/a?b=1:2&c='d' et www.exemple.fr/x?y ou mailto:a@b.fr",
             "? en t\u00EAte de texte, et\n: en t\u00EAte de ligne",
             "2 < 3 et 4 > 1",
             "\xFF\xC3",
             "",
         }) {
        const std::vector<content::TextIssue> issues = content::french_typography_issues(text);
        EXPECT_TRUE(issues.empty()) << text << ": " << issues.front().message;
    }
}

TEST(CardStyleCheck, FrenchTypographyIsAFaultOfFrenchCardFilesOnly) {
    std::vector<std::string> lines = varied_lines();
    // 43 characters come before field 4 ("Card 9@" 7, the phrases and "@" 21, "Meaning.@" 9,
    // "Past.@" 6, the middle dots counted once each); the apostrophe is the field's 17th.
    lines[9] =
        "Card 9@Start \u00B7 Quiet \u00B7 Open@Meaning.@Past.@Un pr\u00E9sent qui s'ouvre@Future.@Yes. Road 9.@0";
    const std::vector<content::Fault> faults = content::check_card_style("cards_fr.txt", join(lines));
    ASSERT_EQ(faults.size(), 1u) << describe(faults);
    EXPECT_EQ(faults[0].line, 10);
    EXPECT_EQ(faults[0].field, "4");
    EXPECT_THAT(faults[0].message, testing::EndsWith("at column 60"));
    // The same lines under a Spanish name give nothing, so the file's name alone decides whether
    // the French rules apply.
    EXPECT_EQ(describe(content::check_card_style("cards_es.txt", join(lines))), "");
}

struct SharedOpenings {
    const char* label;
    int field;
    std::vector<std::string> texts;  // given to lines 1, 2, ... of that field
    int line;                        // 0 when no fault is expected
    const char* opening;
    int count;
};

void PrintTo(const SharedOpenings& c, std::ostream* os) { *os << c.label; }

std::vector<SharedOpenings> shared_openings() {
    // Eight fields of a column may share an opening; the ninth makes it a fault.
    std::vector<std::string> eight_same;
    for (const char* end : {"all is well", "rain", "sun", "a road", "a door", "home", "rest", "light"})
        eight_same.push_back(std::string("In the end, ") + end + ".");
    // An opening is a field's first two words with case, punctuation and spacing folded, so "THE
    // SUN, at noon." and "The... sun!" both give "the sun". Capital accented letters are lowered
    // but keep their accent. In field 6 a leading yes or no in English, Spanish or French is
    // dropped first: "Oui, the road." counts under "the road", while nine texts that share only
    // "Yes." have nine different openings.
    return {
        {"nine_with_case_and_punctuation_folded",
         2,
         {"The sun rises.", "the Sun sets.", "\u00AB\u00A0The sun\u00A0\u00BB again.", "THE SUN, at noon.",
          "The... sun!", "The sun.", "The  sun\u00A0: late.", "The sun\u2026 and heat.", "The (sun) is up."},
         1,
         "the sun",
         9},
        {"nine_in_key_phrases", 1, std::vector<std::string>(9, "Open heart \u00B7 Trust \u00B7 Joy"), 1, "open heart",
         9},
        {"eight_is_allowed", 2, eight_same, 0, "", 0},
        {"nine_names_with_accents_folded",
         0,
         {"\u00C9toile du matin", "\u00E9toile du soir", "\u00C9TOILE DU nord", "\u00C9toile du sud",
          "\u00E9toile du ciel", "\u00C9toile du lac", "\u00C9toile du bois", "\u00C9toile du roi",
          "\u00C9toile du vent"},
         1,
         "\u00E9toile du",
         9},
        {"yes_no_meaning_skips_the_answer_word",
         6,
         {"Yes. The road opens.", "No. The road closes.", "S\u00ED. The road.", "Oui, the road.",
          "Non\u00A0: the road.", "yes the road", "NO! The road.", "Si. The road.", "The road, surely."},
         1,
         "the road",
         9},
        {"yes_no_meaning_answer_word_alone_is_not_an_opening",
         6,
         {"Yes. A road.", "Yes. Some sun.", "Yes. My way.", "Yes. Our day.", "Yes. His hope.", "Yes. Her luck.",
          "Yes. New dawn.", "Yes. Old friend.", "Yes. Fresh air."},
         0,
         "",
         0},
    };
}

class CardStyleOpenings : public testing::TestWithParam<SharedOpenings> {};

TEST_P(CardStyleOpenings, ReportsTheOpeningColumnAndCount) {
    std::vector<std::string> lines = varied_lines();
    for (std::size_t i = 0; i < GetParam().texts.size(); ++i)
        lines[i * 3] = replace_field(lines[i * 3], GetParam().field, GetParam().texts[i]);
    // An English file name keeps the French rules out, as several of these texts have marks such
    // as "sun!" without a no-break space.
    const std::vector<content::Fault> faults = content::check_card_style("cards_en.txt", join(lines));
    if (GetParam().line == 0) {
        EXPECT_EQ(describe(faults), "");
        return;
    }
    ASSERT_EQ(faults.size(), 1u) << describe(faults);
    // The fault is placed on the first line that has the opening, though it concerns all the lines
    // listed.
    EXPECT_EQ(faults[0].line, GetParam().line);
    EXPECT_EQ(faults[0].field, std::to_string(GetParam().field));
    EXPECT_THAT(faults[0].message, testing::HasSubstr("\"" + std::string(GetParam().opening) + "\" begins " +
                                                      std::to_string(GetParam().count) + " fields of column " +
                                                      std::to_string(GetParam().field)));
    EXPECT_THAT(faults[0].message, testing::EndsWith("lines 1, 4, 7, 10, 13, 16, 19, 22, 25"));
}

INSTANTIATE_TEST_SUITE_P(All, CardStyleOpenings, testing::ValuesIn(shared_openings()),
                         [](const testing::TestParamInfo<SharedOpenings>& p) { return std::string(p.param.label); });

// Templates within one answer of the yes/no column: 18 undecided cards, as in a real deck, whose
// texts drown among the column's 78 unless each answer is compared on its own.
struct TemplatedAnswers {
    const char* label;
    std::vector<std::string> texts;  // yes/no meanings of the first undecided lines
    const char* finding;             // "" when none is expected
};

void PrintTo(const TemplatedAnswers& c, std::ostream* os) { *os << c.label; }

std::vector<TemplatedAnswers> templated_answers() {
    // Seven shared openings would pass in the whole column, where eight are allowed, so the first
    // row is found only if the 18 undecided cards are compared among themselves. In the third row
    // the sentence stands first in two texts and second in the others; only two openings agree
    // there, so the sentence count alone can raise the fault.
    return {
        {"seven_of_eighteen_undecided_share_an_opening",
         {"The answer is hidden.", "The answer is unclear here.", "The answer waits.", "The answer is near.",
          "The answer grows.", "The answer is open.", "The answer sleeps."},
         "opening \"the answer\" begins 7 fields of column 6 among the 18 with answer \"-1\" (at most 6): "
         "lines 1, 2, 3, 4, 5, 6, 7"},
        {"six_of_eighteen_is_allowed",
         {"The answer is hidden.", "The answer is unclear here.", "The answer waits.", "The answer is near.",
          "The answer grows.", "The answer is open."},
         ""},
        {"one_sentence_four_times_with_case_and_marks_folded",
         {"Not yet clear. Wait.", "Fog first. Not yet clear!", "not yet clear\u2026 Look again.",
          "Patience. NOT YET CLEAR."},
         "sentence \"not yet clear\" stands word for word in 4 fields of column 6 (at most 3): lines 1, 2, 3, 4"},
        {"one_sentence_three_times_is_allowed", {"Not yet clear. Wait.", "Fog. Not yet clear.", "Not yet clear."}, ""},
    };
}

class CardStyleTemplatedAnswers : public testing::TestWithParam<TemplatedAnswers> {};

TEST_P(CardStyleTemplatedAnswers, AreFoundWithinTheirAnswer) {
    std::vector<std::string> lines = varied_lines();
    // The first 18 lines become undecided and the other 60 get "1", which sets the size of the
    // group that the message quotes.
    for (std::size_t i = 0; i < lines.size(); ++i)
        lines[i] = replace_field(lines[i], content::answer_field, i < 18 ? "-1" : "1");
    // The texts go to the first lines, all within the undecided group. The remaining lines keep
    // openings of the form "road" and a number, so they add to no count.
    for (std::size_t i = 0; i < GetParam().texts.size(); ++i)
        lines[i] = replace_field(lines[i], content::yes_no_meaning_field, GetParam().texts[i]);
    const std::vector<content::Fault> faults = content::check_card_style("cards_en.txt", join(lines));
    if (*GetParam().finding == '\0') {
        EXPECT_EQ(describe(faults), "");
        return;
    }
    ASSERT_EQ(faults.size(), 1u) << describe(faults);
    EXPECT_EQ(faults[0].line, 1);
    EXPECT_EQ(faults[0].field, "6");
    // The whole message is compared, so the limit, the group size and the list of lines are all
    // part of what is checked.
    EXPECT_EQ(faults[0].message, GetParam().finding);
}

INSTANTIATE_TEST_SUITE_P(All, CardStyleTemplatedAnswers, testing::ValuesIn(templated_answers()),
                         [](const testing::TestParamInfo<TemplatedAnswers>& p) { return std::string(p.param.label); });

TEST(StringTableCheck, FrenchTableHasItsTypographyChecked) {
    std::string table = strings_json(15, 10, 10);
    // Two faults are planted in one entry, the apostrophe at character 2 and the colon after a
    // plain space at character 9. The menu entry below has marks in a tag and in an address and a
    // no-break space before its "?", so it must add none.
    table.replace(table.find("\"Title 4\""), 9, "\"L'issue : <b>proche</b>\"");
    table.replace(table.find("\"Menu 2\""), 8, "\"<color=#FFD700>Oui\u00A0?</color> https://a.fr/?q=1\"");
    // "tit_text" entry k is on line 20 + k in this layout.
    const std::vector<content::Fault> faults = content::check_string_table("strings_fr.json", table);
    ASSERT_EQ(faults.size(), 2u) << describe(faults);
    for (const content::Fault& f : faults) {
        EXPECT_EQ(f.line, 24);
        EXPECT_EQ(f.field, "tit_text[4]");
    }
    // Positions in a string table count from the start of the entry's text, whereas the card
    // file's column counts from the start of the line.
    EXPECT_THAT(faults[0].message, testing::EndsWith("at character 2"));
    EXPECT_THAT(faults[1].message, testing::EndsWith("at character 9"));
    EXPECT_EQ(describe(content::check_string_table("strings_en.json", table)), "");
}

TEST(StringTableCheck, InvalidUtf8InAFrenchTableIsOneFault) {
    const std::vector<content::Fault> faults =
        content::check_string_table("strings_fr.json", "{\"menu\": [\"caf\xC3 ?\"]}");
    // The plain space before "?" would be a second fault, but a table with invalid bytes is given
    // up as a whole before its entries are read.
    ASSERT_EQ(faults.size(), 1u) << describe(faults);
    EXPECT_EQ(faults[0].field, "-");
}

// The tool end to end: files on disk, printed lines and the exit status.
class CardTextCheckTool : public testing::Test {
protected:
    // Binary mode writes the bytes unchanged, even where text mode would alter line ends. The
    // stream is a temporary, closed at the end of its statement, so the file is complete before
    // the tool reads it.
    std::string write(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    int run(const std::vector<std::string>& args) {
        // Both streams are emptied first, so a test that runs the tool several times sees the
        // output of its latest run only.
        out_.str("");
        err_.str("");
        return content::run_card_text_check(args, out_, err_);
    }

    void SetUp() override {
        // The folder carries the test's name, so tests that run at the same time do not write over
        // each other's files.
        dir_ = std::filesystem::path(testing::TempDir()) /
               ("card_text_check_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path dir_;
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(CardTextCheckTool, CleanFilesExitZeroSilently) {
    const std::string es = write("es.txt", join(good_lines()));
    const std::string en = write("en.txt", join(good_lines()));
    const std::string strings = write("s.json", strings_json(15, 10, 10));
    // Status 0 means no fault, 1 that faults were printed and 2 that the arguments were wrong.
    EXPECT_EQ(run({es, en, "--strings", strings}), 0);
    EXPECT_EQ(out_.str(), "");
}

TEST_F(CardTextCheckTool, FaultsArePrintedOneALineAndExitOne) {
    const std::string es = write("es.txt", join(good_lines()));
    const std::string en = write("en.txt", with_line(4, line_with_field(4, 7, "-1")));  // "0" in es
    const std::string strings = write("s.json", strings_json(14, 10, 10));
    EXPECT_EQ(run({es, en, "--strings", strings}), 1);
    // Faults of the card files come before those of the string table. The disagreement names both
    // files, so that the reader can tell which two answers to compare.
    EXPECT_EQ(out_.str(), en + ":5:7: answer \"-1\" differs from \"0\" in " + es + "\n" + strings +
                              ":2:menu: 14 entries, expected at least 15\n");
}

TEST_F(CardTextCheckTool, StyleRulesRunOnCardFilesOnlyWithTheFlag) {
    // Bad UTF-8 stays the per-line check's fault; the style rules read past it to the marks after it.
    std::vector<std::string> lines = varied_lines();
    lines[2] = replace_field(lines[2], 2, "Un sens d'abord, caf\xC3 ?");
    const std::string fr = write("cards_fr.txt", join(lines));
    const std::string strings = write("strings_fr.json", strings_json(15, 10, 10));
    // Without the flag the apostrophe and the plain space pass, even though the name marks the
    // file as French.
    EXPECT_EQ(run({fr, "--strings", strings}), 1);
    EXPECT_THAT(out_.str(), testing::MatchesRegex(fr + ":3:2: invalid UTF-8 byte 0xC3 at column [0-9]+\n"));
    EXPECT_EQ(run({fr, "--style", "--strings", strings}), 1);
    // The order is checked too: the format fault comes first, then the style faults from left to
    // right.
    EXPECT_THAT(out_.str(),
                testing::MatchesRegex(fr + ":3:2: invalid UTF-8 [^\n]*\n" + fr + ":3:2: ASCII apostrophe [^\n]*\n" +
                                      fr + ":3:2: plain space before \"\\?\" [^\n]*\n"));
}

TEST_F(CardTextCheckTool, UnreadableFileIsAFault) {
    // A file that cannot be read counts as a fault, with status 1 and a line on the normal output,
    // and not as misuse.
    EXPECT_EQ(run({(dir_ / "missing.txt").string()}), 1);
    EXPECT_EQ(out_.str(), (dir_ / "missing.txt").string() + ":1:-: cannot read the file\n");
}

TEST_F(CardTextCheckTool, MisuseExitsTwo) {
    // The four misuses are no arguments at all, `--strings` without its file, an unknown option
    // beside a good file, and `--style` with no file to check.
    EXPECT_EQ(run({}), 2);
    EXPECT_EQ(run({"--strings"}), 2);
    EXPECT_EQ(run({"--verbose", write("es.txt", join(good_lines()))}), 2);
    EXPECT_EQ(run({"--style"}), 2);
    EXPECT_EQ(out_.str(), "");
    EXPECT_NE(err_.str(), "");
}

}  // namespace

namespace {

TEST(GlossaryCheck, FindsAvoidedWordsInTheirLanguageOnly) {
    // Each language has its own list of words to avoid. "tiradas" is listed beside "tirada"
    // because whole words are compared, so a plural needs an entry of its own.
    const std::string glossary = R"({
        "fr": [{"term": "paquet", "thing": "a pile", "avoid": ["tas"]}],
        "es": [{"term": "lectura", "thing": "a reading", "avoid": ["tirada", "tiradas"]}],
        "en": [{"term": "Celtic Cross", "thing": "the ten-card reading", "avoid": ["ten-card cross"]}]
    })";
    // The file's name makes this table French. "tasse" only begins with "tas" and must not match,
    // while "TAS" matches in spite of its capitals.
    const std::string table = "{\n  \"menu\": [\"Un tasse\", \"Un tas\"],\n  \"help\": [\"TAS\u00A0!\"]\n}\n";
    const std::string page =
        "<html lang=\"en\">\n"
        "<p>A ten-card cross, two tiradas</p>\n"  // English: "tiradas" is not an English word to avoid
        "<section id=\"es\" lang=\"es\">\n"
        "<p>Sus tiradas y un tas</p>\n"  // Spanish: only "tiradas" counts
        "<p lang=\"fr\">Un paquet,\n"
        "pas un tas.</p>\n"  // still French on the element's second line
        "<p>Tiradas otra vez</p>\n"
        "</section>\n"
        "<p>The Ten-Card Cross again</p>\n";
    const std::string metadata =
        "<li xml:lang=\"fr\">un tas</li>\n<li>un tas</li>\nComment[es]=Una tirada\nComment=una tirada\n";
    const std::vector<content::Fault> faults =
        content::check_glossary("glossary.json", glossary,
                                {{"strings_fr.json", table}, {"privacy.html", page}, {"app.metainfo.xml", metadata}});
    std::vector<std::string> places;
    for (const content::Fault& f : faults) places.push_back(f.file + ":" + std::to_string(f.line) + ":" + f.field);
    // Here the fault's field holds the language whose list was broken. Faults keep the order in
    // which the files were given, and within a file the order of the lines.
    EXPECT_EQ(places, (std::vector<std::string>{"strings_fr.json:2:fr", "strings_fr.json:3:fr", "privacy.html:2:en",
                                                "privacy.html:4:es", "privacy.html:6:fr", "privacy.html:7:es",
                                                "privacy.html:9:en", "app.metainfo.xml:1:fr", "app.metainfo.xml:3:es"}))
        << describe(faults);
    // The message offers the preferred term, so the writer need not look it up in the glossary.
    EXPECT_THAT(faults[0].message, testing::HasSubstr("\"paquet\""));
}

}  // namespace
