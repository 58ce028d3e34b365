#pragma once
// The card texts as the reading reads them, for screens that show the same texts outside a
// reading (the deck, the journal): the splitting of a card-text asset into lines and of a line
// into its "@" fields, and the love spread's built-in headings.

#include <string>
#include <string_view>
#include <vector>

namespace game {

/// Splits at every `separator`; empty pieces stay and nothing is trimmed, so a carriage return
/// before a line feed stays part of its line.
std::vector<std::string> split_text(std::string_view text, char separator);

/// The eight fields of card-text line `face` of `asset_text` (fields the line lacks read as
/// empty; a line past the end reads as eight empty fields).
std::vector<std::string> card_fields(std::string_view asset_text, int face);

/// The table of `language` (0 Spanish, 1 English, 2 French) among three, or null for another.
const std::vector<std::string>* per_language(int language, const std::vector<std::string>& es,
                                             const std::vector<std::string>& en, const std::vector<std::string>& fr);
/// Entry `k` of a table, or the empty text when the table is absent or shorter.
const std::string& table_entry(const std::vector<std::string>* table, std::size_t k);

/// The love sheet's heading ("Past", "Pasado"...) and sentence for position 0..2 in language
/// 0..2; "" outside those ranges.
std::string love_title(int language, int position);
std::string love_sentence(int language, int position);
/// The love sheet's meaning: the position's field, an empty line, then the key interpretations
/// under the language's heading, one bullet a line.
std::string love_meaning(const std::vector<std::string>& fields, int language, int position);
/// The same meaning with `heading` (a label with its colon) over the key interpretations, for
/// places other than the sheet, whose heading is fixed; empty for an unknown position.
std::string love_meaning_under(const std::vector<std::string>& fields, int position, const std::string& heading);

}  // namespace game
