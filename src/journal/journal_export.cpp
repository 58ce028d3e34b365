/*
 * Turns journal entries into a JSON document and takes such a document back into a store. Import
 * runs in stages: journal_from_json() checks the size, the JSON, the format name and the version,
 * then passes each reading to read_entry(), and import_into() touches the store only when the
 * whole file has passed. The first failure ends the work with a problem kind for the interface and
 * a detail text saying where it lies. Fields are read through small helpers that return an empty
 * optional for a missing, mistyped or out-of-range value, so bad input is refused without
 * exceptions.
 */
#include "journal/journal_export.h"

#include <nlohmann/json.hpp>

#include "platform/device/device_services.h"

namespace game {
namespace {

// Import compares this name exactly, so changing it would make files already exported count as
// foreign.
constexpr const char* format_name = "orvanthe-journal";
// Indexed by the spread number, which read_entry() limits to 0 to 3 before using it here.
constexpr int cards_in_spread[4] = {10, 3, 1, 1};

bool is_uid(const std::string& s) {
    // Accepts hexadecimal digits of either case in groups of 8, 4, 4, 4 and 12, with hyphens
    // between them. The letters are kept as written.
    if (s.size() != 36) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

bool valid_utf8(const std::string& s) {
    // nlohmann's parser has already refused invalid UTF-8 in strings; this is for embedded NULs.
    return s.find('\0') == std::string::npos;
}

std::optional<int> small_int(const nlohmann::json& j, const char* key, int low, int high) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return std::nullopt;
    // Read in a wide type before the range test. Converted straight to a 32-bit int, 4294967297
    // would typically turn into 1 and pass as valid. A number written as 1.0 is not an integer to
    // the parser and is refused above.
    auto v = it->get<long long>();
    if (v < low || v > high) return std::nullopt;
    return static_cast<int>(v);
}

std::optional<std::string> text(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// Returning nullopt_t lets a caller set the reason and return an empty optional in one statement.
std::nullopt_t refused(std::string& why, const char* reason) {
    why = reason;
    return std::nullopt;
}

// One reading of the file, or the reason it is refused.
std::optional<platform::JournalEntry> read_entry(const nlohmann::json& j, std::string& why) {
    if (!j.is_object()) return refused(why, "not an object");
    platform::JournalEntry e;
    auto uid = text(j, "uid");
    if (!uid || !is_uid(*uid)) return refused(why, "no identity (uid)");
    e.uid = *uid;
    auto when = text(j, "time");
    // The parsed time serves only as a check; the entry keeps the text as it came.
    if (!when || !platform::parse_local_time(*when)) return refused(why, "no valid time");
    e.local_time = *when;
    auto spread = small_int(j, "spread", 0, 3);
    auto pile = small_int(j, "pile", 0, 2);
    if (!spread || !pile) return refused(why, "no valid spread or pile");
    e.spread = *spread;
    e.pile = *pile;
    // The note may be missing, which leaves it empty, but if present it must be text. The limit
    // counts bytes, so accented letters use up more than one each.
    if (auto note = j.find("note"); note != j.end()) {
        if (!note->is_string()) return refused(why, "a note that is not text");
        e.note = note->get<std::string>();
        if (e.note.size() > platform::max_note_bytes || !valid_utf8(e.note))
            return refused(why, "a note that is too long");
    }
    auto cards = j.find("cards");
    if (cards == j.end() || !cards->is_array() || cards->size() != static_cast<std::size_t>(cards_in_spread[e.spread]))
        return refused(why, "not the cards of its spread");
    for (std::size_t k = 0; k < cards->size(); ++k) {
        const nlohmann::json& c = (*cards)[k];
        if (!c.is_object()) return refused(why, "a card that is not an object");
        auto position = small_int(c, "position", 0, 9);
        auto face = small_int(c, "face", 0, 77);
        // Each position must equal the card's index in the list, which rules out gaps, repeats and
        // any other order.
        if (!position || *position != static_cast<int>(k) || !face)
            return refused(why, "a card out of place or not in the deck");
        std::string answer;
        // A missing answer is stored as empty text. Only its type and length are checked, not
        // which answer it is.
        if (auto a = c.find("answer"); a != c.end()) {
            if (!a->is_string() || a->get<std::string>().size() > 8) return refused(why, "a bad answer");
            answer = a->get<std::string>();
        }
        e.cards.push_back({*position, *face, answer});
    }
    return e;
}

}  // namespace

std::string journal_to_json(const std::vector<platform::JournalEntry>& entries) {
    nlohmann::json readings = nlohmann::json::array();
    for (const platform::JournalEntry& e : entries) {
        nlohmann::json cards = nlohmann::json::array();
        for (const platform::JournalCard& c : e.cards)
            cards.push_back({{"position", c.position}, {"face", c.face}, {"answer", c.answer}});
        readings.push_back({{"uid", e.uid},
                            {"time", e.local_time},
                            {"spread", e.spread},
                            {"pile", e.pile},
                            {"note", e.note},
                            {"cards", std::move(cards)}});
    }
    nlohmann::json out{{"format", format_name}, {"version", journal_export_version}, {"readings", std::move(readings)}};
    // With the replace handler, a note holding invalid UTF-8 is written with replacement
    // characters, where the library's default would throw and lose the export. Other non-ASCII
    // text is written as it is, not as escapes.
    return out.dump(1, ' ', /*ensure_ascii=*/false, nlohmann::json::error_handler_t::replace) + "\n";
}

ImportFile journal_from_json(const std::string& text_in) {
    ImportFile out;
    // Drops the readings accepted so far, so a refused file never hands back part of its content.
    auto refuse = [&](ImportProblem p, std::string detail) {
        out.problem = p;
        out.detail = std::move(detail);
        out.entries.clear();
        return out;
    };
    // Tested before parsing, so an oversized text is not built into a document first.
    if (text_in.size() > max_import_bytes) return refuse(ImportProblem::foreign, "larger than any export");
    // With exceptions off, a syntax error comes back as a discarded value, tested next.
    nlohmann::json j = nlohmann::json::parse(text_in, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) return refuse(ImportProblem::not_json, "not a whole JSON document");
    if (!j.is_object() || text(j, "format") != std::optional<std::string>(format_name))
        return refuse(ImportProblem::foreign, "no \"format\": \"orvanthe-journal\"");
    auto version = j.find("version");
    if (version == j.end() || !version->is_number_integer() || version->get<long long>() < 1)
        return refuse(ImportProblem::foreign, "no version number");
    // Comes before the readings are looked at, so a file from a later version is reported as
    // newer, not as damaged when its layout differs. With the current version 1, a 2 stops here.
    if (version->get<long long>() > journal_export_version)
        return refuse(ImportProblem::newer, "version " + std::to_string(version->get<long long>()));
    auto readings = j.find("readings");
    if (readings == j.end() || !readings->is_array()) return refuse(ImportProblem::damaged, "no list of readings");
    // Oldest first, so that the journal's own order (by when it took them) matches the times.
    for (std::size_t i = readings->size(); i-- > 0;) {
        // The loop tests i before lowering it, so three readings are visited as 2, 1, 0 and an
        // empty list not at all, which makes an empty export valid.
        std::string why;
        auto e = read_entry((*readings)[i], why);
        // Counted from 1 in the file's own order. As the loop runs backwards, the bad reading
        // nearest the end is the one reported.
        if (!e) return refuse(ImportProblem::damaged, "reading " + std::to_string(i + 1) + ": " + why);
        out.entries.push_back(std::move(*e));
    }
    return out;
}

ImportOutcome import_into(platform::JournalStore& store, const std::string& text_in) {
    ImportOutcome out;
    ImportFile file = journal_from_json(text_in);
    out.problem = file.problem;
    out.detail = file.detail;
    if (file.problem != ImportProblem::none) return out;
    // An empty optional means the store failed, while a 0 is a success in which nothing was new.
    std::optional<std::size_t> added = store.add_new(file.entries);
    if (!added) {
        out.store_failed = true;
        return out;
    }
    out.added = *added;
    // Of 12 readings with 5 added, 7 were there already. The subtraction is unsigned, so it relies
    // on the store never reporting more than it was given.
    out.already = file.entries.size() - *added;
    return out;
}

const char* import_problem_key(ImportProblem problem) {
    // There is no default case, so a compiler that checks switches can warn when a new problem has
    // no key.
    switch (problem) {
        case ImportProblem::not_json: return "import_not_json";
        case ImportProblem::foreign: return "import_foreign";
        case ImportProblem::newer: return "import_newer";
        case ImportProblem::damaged: return "import_damaged";
        case ImportProblem::none: break;
    }
    return "";
}

}  // namespace game
