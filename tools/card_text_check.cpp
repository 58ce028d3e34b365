#include "card_text_check.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <sstream>

namespace content {
namespace {

constexpr std::string_view phrase_separator = " \u00B7 ";  // blank, middle dot, blank
constexpr std::string_view middle_dot = "\u00B7";
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

struct Field {
    std::string_view text;
    std::size_t offset = 0;  // where the field starts within its line
};

// Splits at every `separator`, keeping empty pieces, as the reading table does.
std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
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
    if (bytes.empty()) return {};
    std::vector<std::string_view> lines = split(bytes, "\n");
    if (bytes.back() == '\n') lines.pop_back();
    return lines;
}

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

bool is_blank(std::string_view text) {
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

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
        unsigned char low = 0x80;   // allowed range of the second byte
        unsigned char high = 0xBF;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3;
            if (b0 == 0xE0) low = 0xA0;        // overlong below U+0800
            if (b0 == 0xED) high = 0x9F;       // UTF-16 surrogates
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4;
            if (b0 == 0xF0) low = 0x90;        // overlong below U+10000
            if (b0 == 0xF4) high = 0x8F;       // above U+10FFFF
        } else {
            return i;
        }
        if (i + length > text.size()) return i;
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

std::size_t field_at(const std::vector<Field>& fields, std::size_t offset) {
    std::size_t index = 0;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        if (fields[k].offset <= offset) index = k;
    }
    return index;
}

bool is_valid_answer(std::string_view answer) {
    return answer == "1" || answer == "0" || answer == "-1";
}

std::string hex_byte(unsigned char b) {
    static constexpr char digits[] = "0123456789ABCDEF";
    return std::string("0x") + digits[b >> 4] + digits[b & 0xF];
}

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
        if (is_blank(phrase)) {
            add(which + " is empty");
        } else if (phrase.find(middle_dot) != std::string_view::npos) {
            add(which + " has a stray \"\u00B7\" without a blank on each side");
        } else if (phrase.front() == ' ' || phrase.back() == ' ') {
            add(which + " starts or ends with a blank");
        }
    }
}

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
    if (const std::size_t bad = first_invalid_utf8(line); bad != std::string_view::npos) {
        add(std::to_string(field_at(fields, bad)),
            "invalid UTF-8 byte " + hex_byte(static_cast<unsigned char>(line[bad])) + " at column " +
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
    if (answer.find('\r') == std::string_view::npos && !is_valid_answer(answer)) {
        add(std::to_string(answer_field), "answer \"" + std::string(answer) + "\", expected \"1\", \"0\" or \"-1\"");
    }
}

// Answers by face index; empty where a line is missing or its answer is not valid.
std::vector<std::string> card_answers(std::string_view bytes) {
    std::vector<std::string> answers(card_count);
    const std::vector<std::string_view> lines = card_lines(bytes);
    for (std::size_t i = 0; i < lines.size() && i < answers.size(); ++i) {
        const std::vector<Field> fields = split_fields(lines[i]);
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
    explicit JsonLines(std::string_view text) : text_(text) { scan(); }

    int line(const std::string& path) const {
        auto it = lines_.find(path);
        return it == lines_.end() ? 1 : it->second;
    }

private:
    void skip_blanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' ||
                                       text_[pos_] == '\r')) {
            ++pos_;
        }
    }

    std::string_view skip_string() {  // at the opening quote; returns the token with its quotes
        const std::size_t start = pos_++;
        while (pos_ < text_.size() && text_[pos_] != '"') {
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
            while (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != ']' && text_[pos_] != '}' &&
                   text_[pos_] != ' ' && text_[pos_] != '\n' && text_[pos_] != '\r' && text_[pos_] != '\t') {
                ++pos_;
            }
        }
    }

    void scan() {
        skip_blanks();
        if (pos_ >= text_.size() || text_[pos_] != '{') return;
        ++pos_;
        for (;;) {
            skip_blanks();
            if (pos_ >= text_.size() || text_[pos_] != '"') return;  // "}" of an empty object
            const std::string key = nlohmann::json::parse(skip_string()).get<std::string>();
            skip_blanks();
            ++pos_;  // ':'
            skip_blanks();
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

    std::string_view text_;
    std::size_t pos_ = 0;
    std::map<std::string, int> lines_;
};

bool read_file(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

std::string format_fault(const Fault& fault) {
    return fault.file + ":" + std::to_string(fault.line) + ":" + fault.field + ": " + fault.message;
}

std::vector<Fault> check_card_text(std::string_view name, std::string_view bytes) {
    std::vector<Fault> faults;
    // A byte-order mark would become invisible text at the start of the first card's name.
    if (bytes.starts_with(byte_order_mark)) {
        faults.push_back({std::string(name), 1, std::to_string(name_field), "byte-order mark at the start of the file"});
        bytes.remove_prefix(byte_order_mark.size());
    }
    const std::vector<std::string_view> lines = card_lines(bytes);
    for (std::size_t i = 0; i < lines.size() && i < static_cast<std::size_t>(card_count); ++i) {
        const int number = static_cast<int>(i) + 1;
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

std::vector<Fault> check_answers_agree(const std::vector<CardFile>& files) {
    std::vector<Fault> faults;
    if (files.size() < 2) return faults;
    const std::vector<std::string> first = card_answers(files[0].bytes);
    for (std::size_t f = 1; f < files.size(); ++f) {
        const std::vector<std::string> answers = card_answers(files[f].bytes);
        for (std::size_t i = 0; i < first.size(); ++i) {
            if (first[i].empty() || answers[i].empty() || first[i] == answers[i]) continue;
            faults.push_back({files[f].name, static_cast<int>(i) + 1, std::to_string(answer_field),
                              "answer \"" + answers[i] + "\" differs from \"" + first[i] + "\" in " + files[0].name});
        }
    }
    return faults;
}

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
    return faults;
}

int run_card_text_check(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> card_paths;
    std::vector<std::string> string_paths;
    bool in_strings = false;
    for (const std::string& arg : args) {
        if (arg == "--strings") {
            in_strings = true;
        } else if (arg.starts_with("-")) {
            err << "check_card_texts: unknown option " << arg << "\n";
            card_paths.clear();
            string_paths.clear();
            break;
        } else {
            (in_strings ? string_paths : card_paths).push_back(arg);
        }
    }
    if (card_paths.empty() && string_paths.empty()) {
        err << "usage: check_card_texts CARDS_FILE... [--strings STRINGS_JSON...]\n";
        return 2;
    }

    std::vector<Fault> faults;
    auto append = [&faults](std::vector<Fault> more) {
        faults.insert(faults.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    };
    // Every file's bytes stay alive until the cross-file comparison has run.
    std::vector<std::string> card_bytes(card_paths.size());
    std::vector<CardFile> readable;
    for (std::size_t i = 0; i < card_paths.size(); ++i) {
        if (!read_file(card_paths[i], card_bytes[i])) {
            faults.push_back({card_paths[i], 1, "-", "cannot read the file"});
            continue;
        }
        append(check_card_text(card_paths[i], card_bytes[i]));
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

    for (const Fault& fault : faults) out << format_fault(fault) << "\n";
    return faults.empty() ? 0 : 1;
}

}  // namespace content
