#include "card_text_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A well-formed card line: every rule of the format holds.
std::string good_line(int index) {
    return "Card " + std::to_string(index) +
           "@New start \u00B7 Quiet courage \u00B7 Open door@General meaning.@Past meaning.@Present "
           "meaning.@Future meaning.@Yes/no meaning.@" +
           (index % 3 == 0 ? "1" : index % 3 == 1 ? "0" : "-1");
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
    std::vector<std::string> lines = good_lines();
    lines[index] = line;
    return join(lines);
}

// The good line `index` with field `field` replaced.
std::string line_with_field(int index, int field, const std::string& text) {
    std::string line = good_line(index);
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string piece; std::getline(in, piece, '@');) fields.push_back(piece);
    fields[field] = text;
    std::string out;
    for (std::size_t k = 0; k < fields.size(); ++k) out += (k ? "@" : "") + fields[k];
    return out;
}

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
    text.pop_back();
    EXPECT_EQ(describe(content::check_card_text("cards.txt", text)), "");
}

TEST(CardTextCheck, AcceptsFourAndFivePhrasesAndMultibyteText) {
    const std::string line = line_with_field(
        3, 1, "Élan \u00B7 Cœur ouvert \u00B7 Tiempo de sí \u00B7 Neue Wege \u00B7 Fin");
    EXPECT_EQ(describe(content::check_card_text("cards.txt", with_line(3, line))), "");
}

struct BadCards {
    const char* label;
    std::string bytes;
    int line;           // 1-based, as printed
    const char* field;  // "0".."7" or "-"
};

void PrintTo(const BadCards& c, std::ostream* os) { *os << c.label; }

std::vector<BadCards> bad_cards() {
    std::vector<std::string> short_file = good_lines();
    short_file.pop_back();
    std::vector<std::string> long_file = good_lines();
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
        {"six_phrases", with_line(32, line_with_field(32, 1, "a \u00B7 b \u00B7 c \u00B7 d \u00B7 e \u00B7 f")), 33, "1"},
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
    short_lines.resize(40);
    short_lines[5] = line_with_field(5, 7, "2");
    EXPECT_EQ(describe(content::check_answers_agree({{"a", first}, {"b", first}, {"c", join(short_lines)}})), "");
}

// A string table laid out one value a line, so that faults can be checked for their line.
std::string strings_json(int menu_count, int tit_count, int sub_count) {
    auto array = [](const char* prefix, int count) {
        std::string text = "[\n";
        for (int i = 0; i < count; ++i) text += "    \"" + std::string(prefix) + std::to_string(i) + "\"" + (i + 1 < count ? ",\n" : "\n");
        return text + "  ]";
    };
    return "{\n  \"menu\": " + array("Menu ", menu_count) + ",\n  \"tit_text\": " + array("Title ", tit_count) +
           ",\n  \"sub_text\": " + array("Sentence ", sub_count) + "\n}\n";
}

TEST(StringTableCheck, GoodTablesHaveNoFault) {
    EXPECT_EQ(describe(content::check_string_table("s.json", strings_json(15, 10, 10))), "");
    EXPECT_EQ(describe(content::check_string_table("s.json", strings_json(16, 12, 11))), "");
}

struct BadStrings {
    const char* label;
    std::string json;
    int line;
    const char* field;
};

void PrintTo(const BadStrings& c, std::ostream* os) { *os << c.label; }

std::vector<BadStrings> bad_strings() {
    std::string empty_title = strings_json(15, 10, 10);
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
                             "sub_text": ["a","b","c","d","e","f","g","h","i","j"]})", 1, "menu"},
        {"menu_not_array", R"({"menu": "Cross",
                               "tit_text": ["a","b","c","d","e","f","g","h","i","j"],
                               "sub_text": ["a","b","c","d","e","f","g","h","i","j"]})", 1, "menu"},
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
    ASSERT_EQ(faults.size(), 1u) << describe(faults);
    EXPECT_EQ(faults[0].line, GetParam().line) << describe(faults);
    EXPECT_EQ(faults[0].field, GetParam().field) << describe(faults);
}

INSTANTIATE_TEST_SUITE_P(All, StringTableCheckBadInput, testing::ValuesIn(bad_strings()),
                         [](const testing::TestParamInfo<BadStrings>& p) { return std::string(p.param.label); });

// The tool end to end: files on disk, printed lines and the exit status.
class CardTextCheckTool : public testing::Test {
protected:
    std::string write(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    int run(const std::vector<std::string>& args) {
        out_.str("");
        err_.str("");
        return content::run_card_text_check(args, out_, err_);
    }

    void SetUp() override {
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
    EXPECT_EQ(run({es, en, "--strings", strings}), 0);
    EXPECT_EQ(out_.str(), "");
}

TEST_F(CardTextCheckTool, FaultsArePrintedOneALineAndExitOne) {
    const std::string es = write("es.txt", join(good_lines()));
    const std::string en = write("en.txt", with_line(4, line_with_field(4, 7, "-1")));  // "0" in es
    const std::string strings = write("s.json", strings_json(14, 10, 10));
    EXPECT_EQ(run({es, en, "--strings", strings}), 1);
    EXPECT_EQ(out_.str(), en + ":5:7: answer \"-1\" differs from \"0\" in " + es + "\n" + strings +
                              ":2:menu: 14 entries, expected at least 15\n");
}

TEST_F(CardTextCheckTool, UnreadableFileIsAFault) {
    EXPECT_EQ(run({(dir_ / "missing.txt").string()}), 1);
    EXPECT_EQ(out_.str(), (dir_ / "missing.txt").string() + ":1:-: cannot read the file\n");
}

TEST_F(CardTextCheckTool, MisuseExitsTwo) {
    EXPECT_EQ(run({}), 2);
    EXPECT_EQ(run({"--strings"}), 2);
    EXPECT_EQ(run({"--verbose", write("es.txt", join(good_lines()))}), 2);
    EXPECT_EQ(out_.str(), "");
    EXPECT_NE(err_.str(), "");
}

}  // namespace
