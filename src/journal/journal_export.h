#pragma once
// The journal as a file of its own: JSON for other tools (every field, stable names, one version
// number) and the check that takes such a file back in. The readable Markdown form needs the
// card texts and words of the current language, so the journal screen writes it.
//
// The JSON form:
//
//     {"format": "orvanthe-journal", "version": 1, "readings": [
//       {"uid": "1b4e28ba-2fa1-4d3b-a3f5-ef19b5a7633b", "time": "2026-12-23T10:00:00",
//        "spread": 1, "pile": 2, "note": "...",
//        "cards": [{"position": 0, "face": 12, "answer": ""}, ...]}, ...]}
//
// `time` is local time; `spread` 0 cross, 1 love, 2 yes/no, 3 day; `face` 0..77 in deck order;
// `answer` "1", "0" or "-1" on a yes/no card. Readings are listed newest first.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/journal/journal_store.h"

namespace game {

constexpr int journal_export_version = 1;
/// A file larger than this is not one of ours (a journal of a reading a day for a century is far
/// smaller).
constexpr std::size_t max_import_bytes = 32 * 1024 * 1024;

std::string journal_to_json(const std::vector<platform::JournalEntry>& entries);

/// Why a file cannot be imported; the words are the interface strings "import_<reason>".
enum class ImportProblem { none, not_json, foreign, newer, damaged };

struct ImportFile {
    ImportProblem problem = ImportProblem::none;
    std::string detail;  // for the log: what exactly is wrong, and where
    std::vector<platform::JournalEntry> entries;
};

/// Reads an export back. Every reading is checked before any is taken: one bad reading refuses
/// the whole file.
ImportFile journal_from_json(const std::string& text);

/// What an import did: nothing (a problem with the file, or the store failed) or how many readings
/// it added and how many were there already.
struct ImportOutcome {
    ImportProblem problem = ImportProblem::none;
    std::string detail;
    bool store_failed = false;
    std::size_t added = 0;
    std::size_t already = 0;
};

/// Checks `text` as an export and adds its readings the store does not hold, all or none.
ImportOutcome import_into(platform::JournalStore& store, const std::string& text);

/// The interface-string key of a problem ("import_not_json"...).
const char* import_problem_key(ImportProblem problem);

}  // namespace game
