/*
 * Checks card files, string tables and other documents, and reports what it finds as faults with a
 * file, line and field. The command entry sorts its arguments into groups, reads the files, runs
 * the checkers on their bytes and prints the collected faults. The checkers open no files and
 * print nothing, so they can be called on text in memory. They cover card layout, optional card
 * style, agreement of answers between files, JSON tables, and words that a glossary wants avoided.
 * Shared helpers hand out views into the given bytes and step through UTF-8, so those bytes must
 * outlive the views.
 */
#include "card_text_check.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <sstream>

namespace content {
namespace {

// Phrases are split only at this whole sequence. A dot that lacks a blank on one side stays inside
// its phrase, where the search for the bare dot finds it.
constexpr std::string_view phrase_separator = " \u00B7 ";  // blank, middle dot, blank
constexpr std::string_view middle_dot = "\u00B7";
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// One column of a card line. The text is a view into the line, and the offset lets a position
// inside the field be turned back into a position in the line.
struct Field {
    std::string_view text;
    std::size_t offset = 0;  // where the field starts within its line
};

// Splits at every `separator`, keeping empty pieces, as the reading table does.
std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
    // A text with n separators gives n + 1 pieces, and an empty text gives one empty piece. The
    // separator must not be empty, as an empty one would match at `start` for ever.
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

// The card lines: the text split at every line feed, less the one empty piece that a final line
// feed leaves (the reading table never reads it).
std::vector<std::string_view> card_lines(std::string_view bytes) {
    // Without this case an empty file would count as one empty line, since split returns a piece
    // even for empty text. For other input only one final piece is dropped: "a", two line feeds
    // and the end give "a" and one empty line, which is then reported.
    if (bytes.empty()) return {};
    std::vector<std::string_view> lines = split(bytes, "\n");
    if (bytes.back() == '\n') lines.pop_back();
    return lines;
}

// Splits like `split`, but records where each piece starts. "ab@@c" gives "ab" at 0, an empty
// field at 3 and "c" at 4. The result holds at least one field, and the offsets rise from 0, which
// field_at relies on.
std::vector<Field> split_fields(std::string_view line) {
    std::vector<Field> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = line.find('@', start);
        if (at == std::string_view::npos) {
            fields.push_back({line.substr(start), start});
            return fields;
        }
        fields.push_back({line.substr(start, at - start), start});
        start = at + 1;
    }
}

// Empty text counts as blank. A no-break space does not, because only the ASCII blank and tab are
// looked for.
bool is_blank(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

// Offset of the first byte that does not belong to a well-formed UTF-8 sequence (no overlong forms,
// no surrogates, nothing above U+10FFFF), or npos when the whole text is well formed.
std::size_t first_invalid_utf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        if (b0 < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80;  // allowed range of the second byte
        unsigned char high = 0xBF;
        // The lead bytes 0xC0 and 0xC1 are left out because they could start only overlong forms
        // of ASCII. They end in the last branch together with stray continuation bytes and
        // everything from 0xF5 up.
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3;
            if (b0 == 0xE0) low = 0xA0;   // overlong below U+0800
            if (b0 == 0xED) high = 0x9F;  // UTF-16 surrogates
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4;
            if (b0 == 0xF0) low = 0x90;   // overlong below U+10000
            if (b0 == 0xF4) high = 0x8F;  // above U+10FFFF
        } else {
            return i;
        }
        // A sequence cut off by the end of the text is reported at its lead byte, and the reads
        // below stay inside the text.
        if (i + length > text.size()) return i;
        // Only the second byte has a narrowed range; later ones take any continuation byte. The
        // bytes ED A0 80, which would stand for the surrogate U+D800, fail at k = 1 because 0xA0
        // is above 0x9F, and the result is the offset of the 0xED.
        for (std::size_t k = 1; k < length; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            const unsigned char lo = k == 1 ? low : 0x80;
            const unsigned char hi = k == 1 ? high : 0xBF;
            if (b < lo || b > hi) return i;
        }
        i += length;
    }
    return std::string_view::npos;
}

// The last field that starts at or before the offset wins. A separator thus belongs to the field
// on its left: in "ab@c" the fields start at 0 and 3, so offset 2 gives field 0 and offset 3 gives
// field 1.
std::size_t field_at(const std::vector<Field>& fields, std::size_t offset) {
    std::size_t index = 0;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        if (fields[k].offset <= offset) index = k;
    }
    return index;
}

// The comparison is exact, so "+1", " 1" or a "1" followed by a carriage return is refused.
bool is_valid_answer(std::string_view answer) { return answer == "1" || answer == "0" || answer == "-1"; }

std::string hex_byte(unsigned char b) {
    static constexpr char digits[] = "0123456789ABCDEF";
    return std::string("0x") + digits[b >> 4] + digits[b & 0xF];
}

// The count and the single phrases are judged independently, so one text can give several faults.
// "joy · hope ·love" splits into two phrases: the count is too low, and phrase 2 has a stray dot.
void check_key_phrases(std::string_view text, int line, std::string_view name, std::vector<Fault>& faults) {
    const std::string field = std::to_string(key_phrases_field);
    auto add = [&](std::string message) { faults.push_back({std::string(name), line, field, std::move(message)}); };
    const std::vector<std::string_view> phrases = split(text, phrase_separator);
    if (phrases.size() < 3 || phrases.size() > 5) {
        add(std::to_string(phrases.size()) + " key phrases, expected 3 to 5 joined by \" \u00B7 \"");
    }
    for (std::size_t k = 0; k < phrases.size(); ++k) {
        const std::string_view phrase = phrases[k];
        const std::string which = "key phrase " + std::to_string(k + 1);
        // The blank test has to come first, because front() and back() below need a phrase that is
        // not empty. The chain reports at most one fault per phrase.
        if (is_blank(phrase)) {
            add(which + " is empty");
        } else if (phrase.find(middle_dot) != std::string_view::npos) {
            add(which + " has a stray \"\u00B7\" without a blank on each side");
        } else if (phrase.front() == ' ' || phrase.back() == ' ') {
            add(which + " starts or ends with a blank");
        }
    }
}

// Works from the raw bytes towards the meaning: bytes that spoil any field first, then the number
// of fields, then the content of each. The later steps index the fields directly and depend on the
// count having been confirmed.
void check_card_line(std::string_view line, int number, std::string_view name, std::vector<Fault>& faults) {
    auto add = [&](std::string field, std::string message) {
        faults.push_back({std::string(name), number, std::move(field), std::move(message)});
    };
    const std::vector<Field> fields = split_fields(line);

    // Carriage returns and bad UTF-8 are reported whatever the field count, since they are often
    // the reason a line looks wrong at all.
    for (std::size_t k = 0; k < fields.size(); ++k) {
        if (fields[k].text.find('\r') != std::string_view::npos) {
            add(std::to_string(k), "carriage return (the file must use line feeds only)");
        }
    }
    // Only the first bad byte of a line is reported. Its column counts bytes from 1, unlike the
    // columns of the style check, which count characters.
    if (const std::size_t bad = first_invalid_utf8(line); bad != std::string_view::npos) {
        add(std::to_string(field_at(fields, bad)), "invalid UTF-8 byte " +
                                                       hex_byte(static_cast<unsigned char>(line[bad])) + " at column " +
                                                       std::to_string(bad + 1));
    }

    if (fields.size() != static_cast<std::size_t>(card_field_count)) {
        add("-", std::to_string(fields.size()) + " fields, expected " + std::to_string(card_field_count) +
                     " separated by \"@\"");
        return;  // the fields are not where they belong, so checking them one by one would mislead
    }

    if (is_blank(fields[name_field].text)) add(std::to_string(name_field), "empty card name");
    for (int k = 2; k <= 6; ++k) {
        if (is_blank(fields[k].text)) add(std::to_string(k), "empty meaning");
    }
    check_key_phrases(fields[key_phrases_field].text, number, name, faults);

    const std::string_view answer = fields[answer_field].text;
    // An answer that contains a carriage return already has its fault from the loop above. With
    // CRLF line ends "1" arrives as "1" plus a carriage return, and this test keeps that from
    // being reported twice.
    if (answer.find('\r') == std::string_view::npos && !is_valid_answer(answer)) {
        add(std::to_string(answer_field), "answer \"" + std::string(answer) + "\", expected \"1\", \"0\" or \"-1\"");
    }
}

// Answers by face index; empty where a line is missing or its answer is not valid.
std::vector<std::string> card_answers(std::string_view bytes) {
    // The list has card_count entries whatever the file holds, so two files can be compared index
    // by index. Lines beyond that number are ignored.
    std::vector<std::string> answers(card_count);
    const std::vector<std::string_view> lines = card_lines(bytes);
    for (std::size_t i = 0; i < lines.size() && i < answers.size(); ++i) {
        const std::vector<Field> fields = split_fields(lines[i]);
        // A line with the wrong number of fields leaves its slot empty rather than being removed,
        // so the answers after it keep their index.
        if (fields.size() != static_cast<std::size_t>(card_field_count)) continue;
        if (is_valid_answer(fields[answer_field].text)) answers[i] = std::string(fields[answer_field].text);
    }
    return answers;
}

int line_of(std::string_view text, std::size_t offset) {
    int line = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') ++line;
    }
    return line;
}

// Finds the line where each member of the top-level object starts ("menu") and where each element
// of a top-level array starts ("menu[3]"), so string-table faults point at a line. It runs only on
// text that the JSON parser has accepted, and it does not recurse, so deep nesting cannot exhaust
// the stack.
class JsonLines {
public:
    // The whole scan happens here. Afterwards lookups need only the map, which owns its keys, so
    // the text may go away once construction is done.
    explicit JsonLines(std::string_view text) : text_(text) { scan(); }

    int line(const std::string& path) const {
        auto it = lines_.find(path);
        return it == lines_.end() ? 1 : it->second;
    }

private:
    void skip_blanks() {
        while (pos_ < text_.size() &&
               (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r')) {
            ++pos_;
        }
    }

    std::string_view skip_string() {  // at the opening quote; returns the token with its quotes
        const std::size_t start = pos_++;
        while (pos_ < text_.size() && text_[pos_] != '"') {
            // A backslash and the character after it are skipped together, so an escaped quote
            // does not end the string and an escaped backslash does not hide the real closing
            // quote.
            pos_ += text_[pos_] == '\\' ? 2 : 1;
        }
        ++pos_;
        return text_.substr(start, pos_ - start);
    }

    void skip_value() {
        if (pos_ >= text_.size()) return;
        const char c = text_[pos_];
        if (c == '"') {
            skip_string();
        } else if (c == '[' || c == '{') {
            // One counter serves both kinds of bracket, which is enough because the parser has
            // already accepted their pairing. Strings are skipped whole so that brackets inside
            // them do not count. In [1,{"a":"]"}] the depth goes 1, 2, 1, 0, and the position ends
            // just after the last bracket.
            int depth = 0;
            while (pos_ < text_.size()) {
                const char d = text_[pos_];
                if (d == '"') {
                    skip_string();
                    continue;
                }
                if (d == '[' || d == '{') ++depth;
                if (d == ']' || d == '}') --depth;
                ++pos_;
                if (depth == 0) return;
            }
        } else {
            // Numbers, true, false and null end at a comma, a closing bracket or a blank, none of
            // which is consumed. The callers look at that character next.
            while (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != ']' && text_[pos_] != '}' &&
                   text_[pos_] != ' ' && text_[pos_] != '\n' && text_[pos_] != '\r' && text_[pos_] != '\t') {
                ++pos_;
            }
        }
    }

    // Walks the members of the outermost object in order. Anything other than an object leaves the
    // map empty. After each value the position must rest on the comma or the closing brace, since
    // that character decides whether the loop goes on.
    void scan() {
        skip_blanks();
        if (pos_ >= text_.size() || text_[pos_] != '{') return;
        ++pos_;
        for (;;) {
            skip_blanks();
            if (pos_ >= text_.size() || text_[pos_] != '"') return;  // "}" of an empty object
            // Parsing the token decodes its escapes, so the stored key equals the one the parsed
            // table uses, however it was spelled in the file.
            const std::string key = nlohmann::json::parse(skip_string()).get<std::string>();
            skip_blanks();
            ++pos_;  // ':'
            skip_blanks();
            // The line is that of the value, not of its key, so an array opened on the line below
            // its key points at the bracket. A repeated key overwrites the earlier entry.
            lines_[key] = line_of(text_, pos_);
            if (pos_ < text_.size() && text_[pos_] == '[') {
                scan_array(key);
            } else {
                skip_value();
            }
            skip_blanks();
            if (pos_ >= text_.size() || text_[pos_] != ',') return;
            ++pos_;
        }
    }

    // Records one line per direct element; an array or object inside is passed over as a single
    // value. The index counts from 0, as in the paths that check_string_table builds.
    void scan_array(const std::string& key) {
        ++pos_;  // '['
        for (std::size_t index = 0;; ++index) {
            skip_blanks();
            if (pos_ >= text_.size() || text_[pos_] == ']') {
                ++pos_;
                return;
            }
            lines_[key + "[" + std::to_string(index) + "]"] = line_of(text_, pos_);
            skip_value();
            skip_blanks();
            if (pos_ < text_.size() && text_[pos_] == ',') ++pos_;
        }
    }

    // The position is shared by all the skip and scan methods. Each one starts where the previous
    // one stopped and leaves it just after what it consumed.
    std::string_view text_;
    std::size_t pos_ = 0;
    std::map<std::string, int> lines_;
};

// Length of the UTF-8 sequence that starts at `i`; 1 for a byte that starts no well-formed one, so
// that the style rules walk any bytes to their end (the per-line check reports bad UTF-8).
std::size_t sequence_length(std::string_view text, std::size_t i) {
    // The result is at least 1 and does not reach past the end, so loops that step by it always
    // advance and always finish. The bytes C3 A9 give 2, while C3 followed by an ASCII letter
    // gives 1. The choice by lead byte is only a guess at the length, and the call to
    // first_invalid_utf8 confirms it.
    const auto b0 = static_cast<unsigned char>(text[i]);
    const std::size_t length = b0 < 0xC0 ? 1 : b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : 4;
    if (length == 1 || i + length > text.size()) return 1;
    return first_invalid_utf8(text.substr(i, length)) == std::string_view::npos ? length : 1;
}

// The 1-based character column of byte `offset`, counting code points (and stray bytes as one each).
int column_of(std::string_view text, std::size_t offset) {
    // In "été!" the exclamation mark is at byte 5, because each é takes two bytes, and the loop
    // gives it column 4.
    int column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); i += sequence_length(text, i)) ++column;
    return column;
}

constexpr std::string_view no_break_space = "\u00A0";
constexpr std::string_view narrow_no_break_space = "\u202F";
constexpr std::string_view open_guillemet = "\u00AB";
constexpr std::string_view close_guillemet = "\u00BB";

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

bool starts_with_no_break(std::string_view text) {
    return text.starts_with(no_break_space) || text.starts_with(narrow_no_break_space);
}
bool ends_with_no_break(std::string_view text) {
    return text.ends_with(no_break_space) || text.ends_with(narrow_no_break_space);
}

// End of a rich-text tag (`<b>`, `</color>`, `<color=#3A2B1C>`) that starts at `i`, or `i` when
// none does. A "<" not followed by a letter or "/", or with no ">" on its line, is plain text.
std::size_t markup_end(std::string_view text, std::size_t i) {
    // The index `i` must lie inside the text. A second "<" before any ">" also means that no tag
    // starts here, because the search stops at whichever of "<", ">" or a line feed comes first.
    if (text[i] != '<' || i + 1 >= text.size() || !(text[i + 1] == '/' || is_ascii_letter(text[i + 1]))) return i;
    const std::size_t close = text.find_first_of("<>\n", i + 1);
    return close != std::string_view::npos && text[close] == '>' ? close + 1 : i;
}

// End of a web or mail address that starts at `i` (it runs to the next blank), or `i` when none does.
std::size_t address_end(std::string_view text, std::size_t i) {
    if (i > 0 && (is_ascii_letter(text[i - 1]) || is_ascii_digit(text[i - 1]))) return i;
    for (std::string_view prefix : {"https://", "http://", "file://", "www.", "mailto:"}) {
        if (text.size() - i < prefix.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < prefix.size() && same; ++k) {
            const char c = text[i + k];
            same = (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == prefix[k];
        }
        // Without a later blank the search yields npos, the largest value, and min turns that into
        // the end of the text.
        if (same) return std::min(text.size(), text.find_first_of(" \t\n", i));
    }
    return i;
}

// What stands before a mark that wants a no-break space, or "" when that is right.
std::string space_before_problem(std::string_view before) {
    // The result is the first half of a message that ends in a blank, and the caller adds the
    // mark. For "Oui !" with a plain blank it is "plain space before ", for "Oui!" it is "no space
    // before ".
    if (ends_with_no_break(before)) return "";
    return before.ends_with(' ') ? "plain space before " : "no space before ";
}

// Holds a byte offset because the callers count columns from different starting points: the whole
// card line in one case, a single string in the other.
struct ByteIssue {
    std::size_t offset;
    std::string message;
};

// Finds the spots where French spacing or apostrophe rules are broken, in order of their offset.
// Both public style checks share it and decide for themselves whether the text is French.
std::vector<ByteIssue> typography_at(std::string_view text) {
    static const std::string wanted = " (a no-break space U+00A0 or U+202F belongs there)";
    std::vector<ByteIssue> issues;
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t end = std::max(markup_end(text, i), address_end(text, i)); end > i) {
            i = end;
            continue;
        }
        const char c = text[i];
        const std::string_view before = text.substr(0, i);
        if (c == '\'') {
            issues.push_back({i, "ASCII apostrophe \"'\" (the typographic \u2019 U+2019 belongs there)"});
        } else if (c == ';' || c == ':' || c == '!' || c == '?') {
            // A line feed stands in for the missing character at the start of the text, so a mark
            // that opens the text or a line is not judged.
            const char prev = i > 0 ? text[i - 1] : '\n';
            // In a run such as "?!" only the first mark needs the space, so those that follow
            // another mark are let through. A colon with a digit on both sides, as in 12:30, is
            // taken as a time.
            const bool follows_mark = prev == ';' || prev == ':' || prev == '!' || prev == '?';
            const bool is_time = c == ':' && is_ascii_digit(prev) && i + 1 < text.size() && is_ascii_digit(text[i + 1]);
            if (prev != '\n' && !follows_mark && !is_time) {
                if (std::string problem = space_before_problem(before); !problem.empty())
                    issues.push_back({i, problem + "\"" + c + "\"" + wanted});
            }
        } else if (text.substr(i).starts_with(open_guillemet)) {
            // An opening guillemet is judged by what follows it, the other marks by what stands
            // before them. At the very end of the text nothing follows, which counts as no space.
            const std::string_view after = text.substr(i + open_guillemet.size());
            if (!starts_with_no_break(after))
                issues.push_back({i, std::string(after.starts_with(' ') ? "plain space" : "no space") +
                                         " after \"\u00AB\"" + wanted});
        } else if (text.substr(i).starts_with(close_guillemet)) {
            if (std::string problem = space_before_problem(before); !problem.empty())
                issues.push_back({i, problem + "\"\u00BB\"" + wanted});
        }
        i += sequence_length(text, i);
    }
    return issues;
}

// Lower case for ASCII and the Latin letters the three languages use; everything else is kept.
void append_folded(std::string& out, std::string_view code_point) {
    // The code point must not be empty. In UTF-8 the capitals À to Þ are 0xC3 plus 0x80 to 0x9E,
    // and their small forms lie 0x20 higher: É, C3 89, becomes é, C3 A9. The byte 0x97 is excepted
    // because it is the multiplication sign. Each replacement is as long as what it replaces.
    const auto b0 = static_cast<unsigned char>(code_point[0]);
    if (code_point.size() == 1 && b0 >= 'A' && b0 <= 'Z') {
        out += static_cast<char>(b0 - 'A' + 'a');
    } else if (code_point.size() == 2 && b0 == 0xC3 && static_cast<unsigned char>(code_point[1]) >= 0x80 &&
               static_cast<unsigned char>(code_point[1]) <= 0x9E && static_cast<unsigned char>(code_point[1]) != 0x97) {
        out += code_point[0];
        out += static_cast<char>(static_cast<unsigned char>(code_point[1]) + 0x20);  // À..Þ to à..þ
    } else if (code_point == "\u0152") {
        out += "\u0153";  // Œ to œ
    } else {
        out += code_point;
    }
}

// In ASCII everything but letters and digits counts, blanks and control characters included. A
// stray byte from 0x80 up does not count. The no-break spaces are not in the list below, so
// callers test for them separately.
bool is_punctuation(std::string_view code_point) {
    if (code_point.size() == 1) {
        const char c = code_point[0];
        return !(is_ascii_letter(c) || is_ascii_digit(c)) && static_cast<unsigned char>(c) < 0x80;
    }
    for (std::string_view mark : {"\u2019", "\u2018", "\u201C", "\u201D", "\u00AB", "\u00BB", "\u00BF", "\u00A1",
                                  "\u2026", "\u2013", "\u2014", "\u00B7"}) {
        if (code_point == mark) return true;
    }
    return false;
}

// The words of a text, case-folded and with punctuation removed; blanks of any kind separate them.
std::vector<std::string> folded_words(std::string_view text) {
    // The last entry is the word being built, so the list starts with one empty word and back() is
    // valid throughout. A blank opens a new word only when the current one has content, which
    // makes runs of blanks act as one. Punctuation vanishes without splitting: "L'amour, oui"
    // gives "lamour" and "oui".
    std::vector<std::string> words(1);
    for (std::size_t i = 0; i < text.size();) {
        const std::string_view code_point = text.substr(i, sequence_length(text, i));
        i += code_point.size();
        if (code_point == " " || code_point == "\t" || code_point == no_break_space ||
            code_point == narrow_no_break_space) {
            if (!words.back().empty()) words.emplace_back();
        } else if (!is_punctuation(code_point)) {
            append_folded(words.back(), code_point);
        }
    }
    if (words.back().empty()) words.pop_back();
    return words;
}

// The first two words of a field; in the yes/no meaning, the two after a leading answer word.
std::string opening_of(std::string_view field, bool skip_answer) {
    // For "Yes, the road opens." the result is "the road" when the answer word is skipped and "yes
    // the" otherwise. The words are already folded, so the list of answers needs lower case only.
    std::vector<std::string> words = folded_words(field);
    if (skip_answer && !words.empty()) {
        for (std::string_view answer : {"yes", "no", "s\u00ED", "si", "oui", "non"}) {
            if (words.front() == answer) {
                words.erase(words.begin());
                // Stopping here removes one answer word at most, and keeps front() from being
                // called on a list that the removal has emptied.
                break;
            }
        }
    }
    if (words.empty()) return "";
    return words.size() == 1 ? words[0] : words[0] + " " + words[1];
}

// The sentences of a text, each as its folded words joined by blanks. A sentence ends at ".", "!",
// "?", ";", ":" or "…" followed by a blank or the end of the text.
std::vector<std::string> folded_sentences(std::string_view text) {
    std::vector<std::string> sentences;
    std::size_t start = 0;
    // The loop runs one step past the last byte so that the end of the text closes a sentence that
    // has no final mark.
    for (std::size_t i = 0; i <= text.size();) {
        bool ends = i == text.size();
        std::size_t length = ends ? 0 : sequence_length(text, i);
        if (!ends) {
            const std::string_view code_point = text.substr(i, length);
            const bool is_stop = code_point == "." || code_point == "!" || code_point == "?" || code_point == ";" ||
                                 code_point == ":" || code_point == "\u2026";
            const std::string_view rest = text.substr(i + length);
            // Looking at what follows keeps marks inside a word or number from ending a sentence:
            // "It is 3.5 miles. Go on!" gives "it is 35 miles" and "go on". In "?!" the first mark
            // is followed by the second, so only the second ends it.
            ends = is_stop && (rest.empty() || rest.starts_with(' ') || rest.starts_with(no_break_space) ||
                               rest.starts_with(narrow_no_break_space));
        }
        if (ends) {
            std::string joined;
            for (const std::string& word : folded_words(text.substr(start, i + length - start)))
                joined += (joined.empty() ? "" : " ") + word;
            // Stretches without any word, such as a lone dash, leave nothing after folding and are
            // dropped.
            if (!joined.empty()) sentences.push_back(std::move(joined));
            start = i + length;
        }
        if (i == text.size()) break;
        i += length;
    }
    return sentences;
}

std::string line_list(const std::vector<int>& lines) {
    std::string text;
    for (int line : lines) text += (text.empty() ? "" : ", ") + std::to_string(line);
    return text;
}

bool read_file(const std::string& path, std::string& bytes) {
    // Binary mode keeps carriage returns on platforms that would translate line ends, and the
    // check for them depends on that.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

// Gives lines such as "cards.txt:12:3: empty meaning". The field part is text because it may be a
// column number, a path such as "menu[3]", a language, or "-" when no single field is meant.
std::string format_fault(const Fault& fault) {
    return fault.file + ":" + std::to_string(fault.line) + ":" + fault.field + ": " + fault.message;
}

// Judges each expected line on its own and compares the number of lines at the end, so a file of
// the wrong length still gets its present lines checked. Lines beyond card_count are covered by
// the one fault about the count.
std::vector<Fault> check_card_text(std::string_view name, std::string_view bytes) {
    std::vector<Fault> faults;
    // A byte-order mark would become invisible text at the start of the first card's name.
    if (bytes.starts_with(byte_order_mark)) {
        faults.push_back(
            {std::string(name), 1, std::to_string(name_field), "byte-order mark at the start of the file"});
        // The mark is cut off once it is reported, so the first card's name and byte columns are
        // judged without it.
        bytes.remove_prefix(byte_order_mark.size());
    }
    const std::vector<std::string_view> lines = card_lines(bytes);
    for (std::size_t i = 0; i < lines.size() && i < static_cast<std::size_t>(card_count); ++i) {
        const int number = static_cast<int>(i) + 1;
        // An empty line gets this one fault; the line check would describe it as a wrong number of
        // fields.
        if (lines[i].empty()) {
            faults.push_back({std::string(name), number, "-", "empty line"});
            continue;
        }
        check_card_line(lines[i], number, name, faults);
    }
    if (lines.size() != static_cast<std::size_t>(card_count)) {
        const bool is_short = lines.size() < static_cast<std::size_t>(card_count);
        const int where = is_short ? static_cast<int>(lines.size()) + 1 : card_count + 1;
        faults.push_back({std::string(name), where, "-",
                          std::to_string(lines.size()) + " lines, expected " + std::to_string(card_count) +
                              (is_short ? " (this line is missing)" : " (this line and those after it are extra)")});
    }
    return faults;
}

// The first file is the reference, and the others are compared with it but not with one another.
// Fewer than two files leave nothing to compare.
std::vector<Fault> check_answers_agree(const std::vector<CardFile>& files) {
    std::vector<Fault> faults;
    if (files.size() < 2) return faults;
    const std::vector<std::string> first = card_answers(files[0].bytes);
    for (std::size_t f = 1; f < files.size(); ++f) {
        const std::vector<std::string> answers = card_answers(files[f].bytes);
        for (std::size_t i = 0; i < first.size(); ++i) {
            // An empty answer means that the line is missing or malformed in that file. That is
            // the line check's business, so it is not reported again as a difference.
            if (first[i].empty() || answers[i].empty() || first[i] == answers[i]) continue;
            faults.push_back({files[f].name, static_cast<int>(i) + 1, std::to_string(answer_field),
                              "answer \"" + answers[i] + "\" differs from \"" + first[i] + "\" in " + files[0].name});
        }
    }
    return faults;
}

// Works in stages that each need the one before: the text must parse, the result must be an
// object, then the required arrays are checked, and last the typography if the name marks the file
// as French. A failure in the first two stages ends the check.
std::vector<Fault> check_string_table(std::string_view name, std::string_view bytes) {
    std::vector<Fault> faults;
    auto add = [&](int line, std::string field, std::string message) {
        faults.push_back({std::string(name), line, std::move(field), std::move(message)});
    };
    nlohmann::json table;
    try {
        table = nlohmann::json::parse(bytes);
    } catch (const nlohmann::json::parse_error& e) {
        // `byte` counts from 1 and points at the byte where parsing stopped.
        add(line_of(bytes, e.byte > 0 ? e.byte - 1 : 0), "-", std::string("not valid JSON: ") + e.what());
        return faults;
    } catch (const nlohmann::json::exception& e) {
        // Text the parser reads but cannot hold, such as a number too large for a double.
        add(1, "-", std::string("not usable JSON: ") + e.what());
        return faults;
    }
    if (!table.is_object()) {
        add(1, "-", "the string table must be a JSON object");
        return faults;
    }
    // Built only now because the scanner relies on text that the parser has accepted. It supplies
    // the line numbers, which the parsed table does not keep.
    const JsonLines lines(bytes);
    struct Required {
        const char* key;
        std::size_t minimum;
    };
    for (const Required& required : {Required{"menu", 15}, Required{"tit_text", 10}, Required{"sub_text", 10}}) {
        const std::string key = required.key;
        auto it = table.find(key);
        if (it == table.end()) {
            add(1, key, "missing array \"" + key + "\"");
            continue;
        }
        if (!it->is_array()) {
            add(lines.line(key), key, "\"" + key + "\" must be an array of strings");
            continue;
        }
        // An array that is too short is not skipped, so the entries it does have are still checked
        // below.
        if (it->size() < required.minimum) {
            add(lines.line(key), key,
                std::to_string(it->size()) + " entries, expected at least " + std::to_string(required.minimum));
        }
        for (std::size_t k = 0; k < it->size(); ++k) {
            const std::string path = key + "[" + std::to_string(k) + "]";
            const nlohmann::json& entry = (*it)[k];
            if (!entry.is_string()) {
                add(lines.line(path), path, "not a string");
            } else if (is_blank(entry.get_ref<const std::string&>())) {
                add(lines.line(path), path, "empty string");
            }
        }
    }
    if (is_french_file(name)) {
        // This pass covers every top-level array, not just the required ones. Values that are not
        // arrays, and entries that are not strings, are passed over.
        for (const auto& [key, value] : table.items()) {
            if (!value.is_array()) continue;
            for (std::size_t k = 0; k < value.size(); ++k) {
                if (!value[k].is_string()) continue;
                const std::string path = key + "[" + std::to_string(k) + "]";
                for (const TextIssue& issue : french_typography_issues(value[k].get_ref<const std::string&>()))
                    add(lines.line(path), path, issue.message + " at character " + std::to_string(issue.column));
            }
        }
    }
    return faults;
}

bool is_french_file(std::string_view name) {
    // The directory goes first, so that a dot in a directory name is not taken for the start of an
    // extension. Only the last extension is cut: "lang/cards_fr.json" becomes "cards_fr" and
    // counts as French, while "cards_fr.old.json" does not. The comparison respects case.
    if (const std::size_t slash = name.find_last_of("/\\"); slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos) name = name.substr(0, dot);
    return name.ends_with("_fr");
}

// Turns the byte offsets of the findings into character columns that count from the start of the
// given text.
std::vector<TextIssue> french_typography_issues(std::string_view text) {
    std::vector<TextIssue> issues;
    for (ByteIssue& issue : typography_at(text))
        issues.push_back({column_of(text, issue.offset), std::move(issue.message)});
    return issues;
}

// Makes one pass to gather which lines share an opening or a sentence, and then reports the groups
// that are too large. The spacing faults for French files are added during the first pass and so
// come first in the result.
std::vector<Fault> check_card_style(std::string_view name, std::string_view bytes) {
    std::vector<Fault> faults;
    // Dropped without a fault here, since check_card_text reports it.
    if (bytes.starts_with(byte_order_mark)) bytes.remove_prefix(byte_order_mark.size());
    const bool french = is_french_file(name);
    // Each key (an opening or a sentence) with the lines that have it, in the order the keys first
    // appear.
    using Tally = std::vector<std::pair<std::string, std::vector<int>>>;
    // A linear search through a vector keeps the keys in order of first appearance, so the faults
    // come out in a steady order. Lines arrive in rising order, so comparing with the last number
    // is enough to enter a line once, even if a sentence occurs twice in its field.
    auto count = [](Tally& tally, const std::string& key, int number) {
        auto it = std::find_if(tally.begin(), tally.end(), [&](const auto& t) { return t.first == key; });
        if (it == tally.end()) it = tally.insert(tally.end(), {key, {}});
        if (it->second.empty() || it->second.back() != number) it->second.push_back(number);
    };
    std::vector<Tally> openings(card_field_count);
    std::vector<Tally> sentences(card_field_count);
    // The yes/no meanings' openings once more, per answer: texts that give the same answer are
    // where a template shows, and a few of them would drown among the whole column's 78.
    std::map<std::string, Tally> answer_openings;
    std::map<std::string, int> answer_sizes;
    const std::vector<std::string_view> lines = card_lines(bytes);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        const std::vector<Field> fields = split_fields(lines[i]);
        // This runs before the field count is tested, so lines with too few or too many fields get
        // their typography checked too. For other languages the condition ends the loop at once.
        for (std::size_t k = 0; french && k < fields.size(); ++k) {
            for (const ByteIssue& issue : typography_at(fields[k].text)) {
                faults.push_back({std::string(name), number, std::to_string(k),
                                  issue.message + " at column " +
                                      std::to_string(column_of(lines[i], fields[k].offset + issue.offset))});
            }
        }
        // The answer column holds "1", "0" or "-1" and has no words to compare.
        if (fields.size() != static_cast<std::size_t>(card_field_count)) continue;
        const std::string answer(fields[answer_field].text);
        // Only valid answers are counted, because these sizes later set the limit for each
        // answer's group.
        if (is_valid_answer(answer)) ++answer_sizes[answer];
        for (int k = 0; k < answer_field; ++k) {
            const std::string opening = opening_of(fields[k].text, k == yes_no_meaning_field);
            if (!opening.empty()) {
                count(openings[k], opening, number);
                if (k == yes_no_meaning_field && is_valid_answer(answer))
                    count(answer_openings[answer], opening, number);
            }
            // Names and key phrases are not sentences; a sentence of one or two words ("Yes.",
            // "Not now.") is an answer, not a template.
            if (k <= key_phrases_field) continue;
            // Folded words are joined by single blanks, so two blanks mean at least three words.
            for (const std::string& sentence : folded_sentences(fields[k].text))
                if (std::count(sentence.begin(), sentence.end(), ' ') >= 2) count(sentences[k], sentence, number);
        }
    }
    // The fault is placed on the first line of the group, and the message lists them all. The list
    // must not be empty, which holds because a key enters a tally together with its first line.
    auto opening_fault = [&](int k, const std::string& opening, const std::vector<int>& numbers, std::string among,
                             int limit) {
        faults.push_back({std::string(name), numbers.front(), std::to_string(k),
                          "opening \"" + opening + "\" begins " + std::to_string(numbers.size()) +
                              " fields of column " + std::to_string(k) + among + " (at most " + std::to_string(limit) +
                              "): lines " + line_list(numbers)});
    };
    // The limit itself is still allowed; a fault needs one line more.
    for (int k = 0; k < card_field_count; ++k) {
        for (const auto& [opening, numbers] : openings[k]) {
            if (numbers.size() > static_cast<std::size_t>(max_shared_openings))
                opening_fault(k, opening, numbers, "", max_shared_openings);
        }
    }
    for (const auto& [answer, tally] : answer_openings) {
        // The limit depends on how many cards give this answer, so small and large groups are
        // measured differently.
        const int limit = max_shared_openings_per_answer(answer_sizes[answer]);
        for (const auto& [opening, numbers] : tally) {
            if (numbers.size() <= static_cast<std::size_t>(limit)) continue;
            const Tally& column = openings[yes_no_meaning_field];
            const std::string& key = opening;  // clang 14 lets no lambda capture a structured binding
            // This search always succeeds: each opening counted for an answer was counted for the
            // whole column just before. That is why the result is used without a test against
            // end().
            auto whole = std::find_if(column.begin(), column.end(), [&](const auto& t) { return t.first == key; });
            if (whole->second.size() > static_cast<std::size_t>(max_shared_openings)) continue;  // reported above
            opening_fault(yes_no_meaning_field, opening, numbers,
                          " among the " + std::to_string(answer_sizes[answer]) + " with answer \"" + answer + "\"",
                          limit);
        }
    }
    for (int k = 0; k < card_field_count; ++k) {
        for (const auto& [sentence, numbers] : sentences[k]) {
            if (numbers.size() <= static_cast<std::size_t>(max_repeated_sentences)) continue;
            faults.push_back({std::string(name), numbers.front(), std::to_string(k),
                              "sentence \"" + sentence + "\" stands word for word in " +
                                  std::to_string(numbers.size()) + " fields of column " + std::to_string(k) +
                                  " (at most " + std::to_string(max_repeated_sentences) + "): lines " +
                                  line_list(numbers)});
        }
    }
    return faults;
}

namespace {

// Lower case, as `append_folded` does, for a whole text; other bytes are kept as they are.
std::string folded_text(std::string_view text) {
    // Keeps blanks and punctuation, unlike folded_words, so that the glossary search can look at
    // the characters around a match.
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = sequence_length(text, i);
        append_folded(out, text.substr(i, length));
        i += length;
    }
    return out;
}

// Whether the code point that ends just before `at` (or starts at `at`) is part of a word: an
// ASCII letter or digit, or any letter beyond ASCII (the Latin letters of the three languages).
bool letter_before(std::string_view text, std::size_t at) {
    if (at == 0) return false;
    // Steps back over continuation bytes, which have the form 10xxxxxx, to reach the lead byte.
    // For a word that ends in é this moves from A9 to C3, so the whole letter is judged and not
    // its last byte.
    std::size_t start = at - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    const std::string_view code_point = text.substr(start, at - start);
    if (code_point.size() == 1) return is_ascii_letter(code_point[0]) || is_ascii_digit(code_point[0]);
    return !is_punctuation(code_point) && code_point != no_break_space && code_point != narrow_no_break_space;
}
// The mirror of letter_before for the character that follows a match. The end of the text counts
// as a word boundary.
bool letter_at(std::string_view text, std::size_t at) {
    if (at >= text.size()) return false;
    const std::string_view code_point = text.substr(at, sequence_length(text, at));
    if (code_point.size() == 1) return is_ascii_letter(code_point[0]) || is_ascii_digit(code_point[0]);
    return !is_punctuation(code_point) && code_point != no_break_space && code_point != narrow_no_break_space;
}

// The value of attribute `lang` or `xml:lang` in `text` from `from`, or "".
std::string lang_attribute(std::string_view text, std::size_t from = 0) {
    for (std::size_t at = text.find("lang=\"", from); at != std::string_view::npos; at = text.find("lang=\"", at + 1)) {
        // A blank before the name means plain `lang`, a colon means `xml:lang`. Other names that
        // merely end the same way, such as `hreflang`, are passed over.
        if (at > 0 && text[at - 1] != ' ' && text[at - 1] != ':') continue;
        const std::size_t start = at + 6;
        const std::size_t end = text.find('"', start);
        if (end != std::string_view::npos) return std::string(text.substr(start, end - start));
    }
    return "";
}

// The text is a view into the document, so its bytes must outlive the line. The language is a
// copy.
struct LanguageLine {
    int number;
    std::string language;
    std::string_view text;
};

// Each line of a document with the language it is written in. A file named "..._xx.ext" is all
// in language xx. Otherwise a line is in the language of the innermost element around it that
// has a `lang` or `xml:lang` attribute (an element that opens and closes on one line counts for
// that line), a desktop-entry line "Key[xx]=" is in xx, and any other line is in the language of
// `<html lang="...">`, else English.
std::vector<LanguageLine> language_lines(std::string_view name, std::string_view bytes) {
    std::string whole;
    if (const std::size_t slash = name.find_last_of("/\\"); slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    // Cutting at the first dot drops stacked extensions: "guide_es.html.in" leaves "guide_es". The
    // underscore is then third from the end, and the file as a whole counts as "es".
    if (const std::size_t dot = name.find('.'); dot != std::string_view::npos) name = name.substr(0, dot);
    if (name.size() > 3 && name[name.size() - 3] == '_') whole = std::string(name.substr(name.size() - 2));
    std::string base = "en";
    if (const std::size_t html = bytes.find("<html"); html != std::string_view::npos) {
        const std::size_t close = bytes.find('>', html);
        const std::string lang = lang_attribute(bytes.substr(html, close - html));
        if (!lang.empty()) base = lang;
    }
    std::vector<LanguageLine> out;
    // Works as a stack whose last entry is the innermost element that carries a language. It
    // outlasts a single line, so the lines between an opening and its closing inherit that
    // language.
    std::vector<std::pair<std::string, std::string>> open;  // element name, language
    const std::vector<std::string_view> lines = card_lines(bytes);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        std::string language = whole.empty() ? (open.empty() ? base : open.back().second) : whole;
        if (whole.empty()) {
            // In "Name[es]=" the bracket is at 4 and "]=" at 7, exactly three further on, so only
            // two-letter codes match. The first "=" must also come after the bracket, so a bracket
            // within a value is not taken for a key's language.
            if (const std::size_t bracket = line.find('['); bracket != std::string_view::npos &&
                                                            line.find("]=", bracket) == bracket + 3 &&
                                                            line.find('=') > bracket) {
                language = std::string(line.substr(bracket + 1, 2));
            }
            // Elements with a language that open on this line, and closings of those open.
            for (std::size_t at = line.find('<'); at != std::string_view::npos; at = line.find('<', at + 1)) {
                if (at + 1 < line.size() && line[at + 1] == '/') {
                    const std::size_t end = line.find_first_of("> ", at);
                    const std::string tag(line.substr(at + 2, end == std::string_view::npos ? 0 : end - at - 2));
                    if (!open.empty() && open.back().first == tag) open.pop_back();
                    continue;
                }
                const std::size_t end = line.find('>', at);
                if (end == std::string_view::npos) break;
                const std::string_view element = line.substr(at, end - at);
                const std::string lang = lang_attribute(element);
                if (lang.empty() || element.starts_with("<html")) continue;
                const std::size_t name_end = element.find_first_of(" \t");
                const std::string tag(element.substr(1, name_end - 1));
                // The line takes an element's language only while it still has the one it
                // inherited. An element with lang "fr" that opens and closes on one line of an
                // English page makes that line "fr" and is not pushed below, so the next line is
                // "en" again.
                if (language == (open.empty() ? base : open.back().second)) language = lang;
                if (line.find("</" + tag + ">", end) == std::string_view::npos) open.push_back({tag, lang});
            }
        }
        out.push_back({static_cast<int>(i) + 1, language, line});
    }
    return out;
}

}  // namespace

// Collects the words to avoid for each language, then searches every document line for those of
// its own language. The glossary is an object whose keys are languages and whose values are arrays
// of entries, each with a "term" and an "avoid" list.
std::vector<Fault> check_glossary(std::string_view glossary_name, std::string_view glossary,
                                  const std::vector<CardFile>& documents) {
    std::vector<Fault> faults;
    // With exceptions turned off, text that does not parse yields a discarded value. That is not
    // an object, so the test below covers this case as well.
    nlohmann::json table = nlohmann::json::parse(glossary, nullptr, /*allow_exceptions=*/false);
    if (!table.is_object()) {
        faults.push_back({std::string(glossary_name), 1, "-", "the glossary must be a JSON object of languages"});
        return faults;
    }
    // The folded form is used for searching; the other two keep the glossary's own spelling for
    // the message.
    struct Avoided {
        std::string folded;
        std::string word;
        std::string term;
    };
    std::map<std::string, std::vector<Avoided>> avoided;  // language -> words to avoid
    for (const auto& [language, entries] : table.items()) {
        // A value that is not an array is treated as an empty list, so it adds no words and no
        // fault.
        for (const nlohmann::json& entry : entries.is_array() ? entries : nlohmann::json::array()) {
            if (!entry.is_object() || !entry.contains("term") || !entry["term"].is_string() ||
                !entry.contains("avoid") || !entry["avoid"].is_array()) {
                faults.push_back({std::string(glossary_name), 1, language,
                                  "an entry needs a \"term\" and an \"avoid\" list: " + entry.dump()});
                continue;
            }
            for (const nlohmann::json& word : entry["avoid"]) {
                // An empty word has to be left out, because a search for it would match at every
                // position.
                if (!word.is_string() || word.get_ref<const std::string&>().empty()) continue;
                avoided[language].push_back(
                    {folded_text(word.get<std::string>()), word.get<std::string>(), entry["term"].get<std::string>()});
            }
        }
    }
    for (const CardFile& document : documents) {
        for (const LanguageLine& line : language_lines(document.name, document.bytes)) {
            // The language must equal a glossary key exactly: a line marked "en-GB" does not use
            // the list for "en".
            auto words = avoided.find(line.language);
            if (words == avoided.end()) continue;
            const std::string text = folded_text(line.text);
            for (const Avoided& a : words->second) {
                // Looks for a whole word and moves on by one byte when a match is only part of a
                // longer one. For "card" in "cardinal card" the first match is refused because a
                // letter follows it, and the second is taken. The first real match ends the
                // search, so a line gets one fault per word at most.
                for (std::size_t at = text.find(a.folded); at != std::string::npos; at = text.find(a.folded, at + 1)) {
                    if (letter_before(text, at) || letter_at(text, at + a.folded.size())) continue;
                    faults.push_back({document.name, line.number, line.language,
                                      "\"" + a.word + "\": this text says \"" + a.term + "\" for it (see " +
                                          std::string(glossary_name) + ")"});
                    break;
                }
            }
        }
    }
    return faults;
}

// Returns 2 for a usage error, 1 when there are faults and 0 when there are none. Faults go to
// `out` in the order they were gathered; usage messages go to `err`.
int run_card_text_check(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> card_paths;
    std::vector<std::string> string_paths;
    std::vector<std::string> glossary_paths;  // the glossary, then the documents it governs
    // These two choose the group that the following paths join, and stay in force until the other
    // switch appears. The style flag concerns card files only and may stand anywhere among the
    // arguments.
    bool in_strings = false;
    bool in_glossary = false;
    bool with_style = false;
    for (const std::string& arg : args) {
        if (arg == "--strings") {
            in_strings = true;
            in_glossary = false;
        } else if (arg == "--glossary") {
            in_glossary = true;
            in_strings = false;
        } else if (arg == "--style") {
            with_style = true;
        } else if (arg.starts_with("-")) {
            err << "check_card_texts: unknown option " << arg << "\n";
            card_paths.clear();
            string_paths.clear();
            break;
        } else {
            (in_glossary ? glossary_paths : in_strings ? string_paths : card_paths).push_back(arg);
        }
    }
    // A glossary needs at least one document to be applied to, so a single path in that group is
    // an error.
    if ((card_paths.empty() && string_paths.empty() && glossary_paths.empty()) || glossary_paths.size() == 1) {
        err << "usage: check_card_texts [--style] CARDS_FILE... [--strings STRINGS_JSON...] "
               "[--glossary GLOSSARY_JSON FILE...]\n";
        return 2;
    }

    std::vector<Fault> faults;
    auto append = [&faults](std::vector<Fault> more) {
        faults.insert(faults.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    };
    // Every file's bytes stay alive until the cross-file comparison has run.
    std::vector<std::string> card_bytes(card_paths.size());
    // Only files that could be read take part in the comparison, so its reference is the first
    // readable file and not necessarily the first argument.
    std::vector<CardFile> readable;
    for (std::size_t i = 0; i < card_paths.size(); ++i) {
        if (!read_file(card_paths[i], card_bytes[i])) {
            faults.push_back({card_paths[i], 1, "-", "cannot read the file"});
            continue;
        }
        append(check_card_text(card_paths[i], card_bytes[i]));
        if (with_style) append(check_card_style(card_paths[i], card_bytes[i]));
        readable.push_back({card_paths[i], card_bytes[i]});
    }
    append(check_answers_agree(readable));
    for (const std::string& path : string_paths) {
        std::string bytes;
        if (!read_file(path, bytes)) {
            faults.push_back({path, 1, "-", "cannot read the file"});
            continue;
        }
        append(check_string_table(path, bytes));
    }
    if (!glossary_paths.empty()) {
        // Index 0 is the glossary and the rest are documents. An unreadable document is reported
        // and left out, and the others are still checked.
        std::vector<std::string> bytes(glossary_paths.size());
        std::vector<CardFile> documents;
        for (std::size_t i = 0; i < glossary_paths.size(); ++i) {
            if (!read_file(glossary_paths[i], bytes[i])) {
                faults.push_back({glossary_paths[i], 1, "-", "cannot read the file"});
            } else if (i > 0) {
                documents.push_back({glossary_paths[i], bytes[i]});
            }
        }
        append(check_glossary(glossary_paths[0], bytes[0], documents));
    }

    for (const Fault& fault : faults) out << format_fault(fault) << "\n";
    return faults.empty() ? 0 : 1;
}

}  // namespace content
