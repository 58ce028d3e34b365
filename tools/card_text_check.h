#pragma once

// Validation of the shipped text content: the per-language card-text files (78 lines of eight
// "@"-separated fields) and the per-language string tables (JSON). The reading table trusts these
// files completely and checks nothing at run time, so every format rule it relies on is checked here.
//
// Each check takes a file's bytes and returns every fault it finds; nothing throws and nothing stops
// at the first fault. `run_card_text_check` is the whole command-line tool (reading files, printing
// `FILE:LINE:FIELD: message` lines, the exit status), so the tool's `main` only forwards to it.

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace content {

/// Number of card lines in a card-text file: one per face index, 0 to 77.
inline constexpr int card_count = 78;
/// Number of "@"-separated fields on each card line.
inline constexpr int card_field_count = 8;
/// Field indices with a fixed role.
inline constexpr int name_field = 0;
inline constexpr int key_phrases_field = 1;
inline constexpr int yes_no_meaning_field = 6;
inline constexpr int answer_field = 7;

/// One fault in a file. `file` is the name the caller gave the file. `line` is 1-based (line 1
/// holds face index 0), as editors count. `field` is the card field index ("0" to "7"), a
/// string-table location such as "menu[3]", or "-" when the fault concerns the whole line or file.
struct Fault {
    std::string file;
    int line = 1;
    std::string field = "-";
    std::string message;
};

/// `FILE:LINE:FIELD: message`, the form every fault is printed in.
std::string format_fault(const Fault& fault);

/// Checks one card-text file: line count, line feeds only, UTF-8, eight fields, non-empty name and
/// meanings, the yes/no answer, and the key-phrase list. `name` goes into each fault's `file`.
std::vector<Fault> check_card_text(std::string_view name, std::string_view bytes);

/// One card-text file as given to `check_answers_agree`.
struct CardFile {
    std::string name;
    std::string_view bytes;
};

/// The yes/no answer must be the same in every language. Returns a fault, in the later file, for
/// every card whose answer differs from the first file's. Cards without a valid answer in either
/// file are skipped, since the per-file check already reports them.
std::vector<Fault> check_answers_agree(const std::vector<CardFile>& files);

/// Checks one string-table file: a JSON object whose "menu" holds at least 15 non-empty strings and
/// whose "tit_text" and "sub_text" hold at least 10 each. Longer arrays are accepted. A French table
/// (see `is_french_file`) also has the typography of every text checked, markup and addresses
/// skipped. Faults are placed at the line where the offending value starts.
std::vector<Fault> check_string_table(std::string_view name, std::string_view bytes);

/// A French file is one whose name, less folders and extension, ends in "_fr" (cards_fr.txt,
/// strings_fr.json).
bool is_french_file(std::string_view name);

/// One typography problem inside a text: the character column (1-based, counted in code points)
/// and what is wrong.
struct TextIssue {
    int column = 1;
    std::string message;
};

/// French typography of one text: an ASCII apostrophe where the typographic one (U+2019) belongs,
/// and a plain space or no space before ";", ":", "!", "?", after "«" or before "»", where a
/// no-break space (U+00A0, or the narrow U+202F) belongs. Rich-text markup (`<b>`, `<color=#...>`),
/// web and mail addresses, times and ratios ("10:30") and a mark that follows another ("?!") are
/// left alone. Bytes that are not UTF-8 are read one by one; they are never an error here.
std::vector<TextIssue> french_typography_issues(std::string_view text);

/// More than this many fields of one column sharing their opening is a finding.
inline constexpr int max_shared_openings = 8;

/// Among the yes/no meanings that give one answer (`group_size` of them), more than this many
/// sharing their opening is a finding: a third of the group, at least 3 and at most
/// `max_shared_openings`.
constexpr int max_shared_openings_per_answer(int group_size) {
    const int third = group_size / 3;
    return third < 3 ? 3 : third > max_shared_openings ? max_shared_openings : third;
}

/// More than this many fields of one column holding the same sentence word for word is a finding.
inline constexpr int max_repeated_sentences = 3;

/// The style rules of one card-text file, run by `--style`: French typography in every field of a
/// French file; openings: in one column, more than `max_shared_openings` fields beginning with
/// the same two words (case-folded, punctuation stripped), and in the yes/no meaning column
/// (field 6) the same among the texts of one answer, with `max_shared_openings_per_answer`. There
/// a leading answer word ("Yes", "No", "Sí", "Oui", "Non") is passed over and the two words after
/// it are compared. Sentences: more than `max_repeated_sentences` fields of one meaning column
/// (fields 2 to 6) holding the same sentence of three words or more (folded alike). A finding sits at the first line
/// that has it and lists the others.
std::vector<Fault> check_card_style(std::string_view name, std::string_view bytes);

/// One name for each thing: `glossary` maps a language code to entries {"term": the word this
/// app uses, "thing": what it names, "avoid": [other words for it]}. Every line of `documents`
/// in that language where an avoided word stands as a whole word (case-folded) is a fault; its
/// field is the language. A document's language is found per line: a file named "..._xx.ext" is
/// all in xx; otherwise the innermost element with a `lang` or `xml:lang` attribute, a desktop
/// entry's "Key[xx]=", else the page's `<html lang>`, else English.
std::vector<Fault> check_glossary(std::string_view glossary_name, std::string_view glossary,
                                  const std::vector<CardFile>& documents);

/// The command-line tool. `args` are the arguments after the program name:
/// `[--style] CARDS_FILE... [--strings STRINGS_JSON...] [--glossary GLOSSARY_JSON FILE...]`;
/// `--style` (anywhere) adds the style rules of `check_card_style` to the card files, and
/// `--glossary` checks the files after the glossary with `check_glossary`. Prints one `FILE:LINE:FIELD: message` line
/// per fault to `out`, usage errors to `err`. Returns 0 when no fault was found, 1 when some were, 2 on a usage error.
/// An unreadable file is a fault of that file.
int run_card_text_check(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace content
