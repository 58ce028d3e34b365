// check_card_texts: validates card-text files and string tables, printing one
// `FILE:LINE:FIELD: message` line per fault. Exit status 0 when clean, 1 on faults, 2 on misuse.
// Usage: check_card_texts [--style] CARDS_FILE... [--strings STRINGS_JSON...]
// `--style` adds the style rules (French typography, repeated openings) to the card files; the
// string tables always get them.

#include "card_text_check.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return content::run_card_text_check(args, std::cout, std::cerr);
}
