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
/// whose "tit_text" and "sub_text" hold at least 10 each. Longer arrays are accepted. Faults are
/// placed at the line where the offending value starts.
std::vector<Fault> check_string_table(std::string_view name, std::string_view bytes);

/// The command-line tool. `args` are the arguments after the program name:
/// `CARDS_FILE... [--strings STRINGS_JSON...]`. Prints one `FILE:LINE:FIELD: message` line per fault
/// to `out`, usage errors to `err`. Returns 0 when no fault was found, 1 when some were, 2 on a usage
/// error. An unreadable file is a fault of that file.
int run_card_text_check(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace content
