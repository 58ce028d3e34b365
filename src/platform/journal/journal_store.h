#pragma once
// The journal of finished readings, as the game sees it: an interface with a SQLite
// implementation for the desktop (sqlite_journal_store.h) and an in-memory one for tests and for
// runs without a usable file. The page keeps the same entries in the browser's storage behind
// the same interface (web_journal_store.h).
//
// An entry is one reading that reached its last card: the local date and time it ended, the
// spread, the pile chosen and each card by face index with its position in the spread (and, for
// a yes/no card, the answer code the reading read for the gesture). Ids grow with every entry,
// so "newest first" is the order in which readings were recorded, whatever the clock said.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct JournalCard {
    int position = 0;
    int face = 0;
    std::string answer;  // "1", "0", "-1" (or any text the card gave) on a yes/no card, else ""

    bool operator==(const JournalCard&) const = default;
};

struct JournalEntry {
    std::int64_t id = 0;             // given by the store when the entry is added
    std::string local_time;          // "2026-12-23T10:00:00"
    int spread = 0;                  // 0 cross, 1 love, 2 yes/no, 3 day
    int pile = 0;                    // 0..2
    std::vector<JournalCard> cards;  // in position order

    bool operator==(const JournalEntry&) const = default;
};

/// How long what a store holds is kept: past the program (a file, the browser's persistent
/// storage), until the browser needs the room or a private window closes, or for this visit.
enum class JournalKeeping { lasting, may_clear, visit };

class JournalStore {
public:
    virtual ~JournalStore() = default;

    /// What the journal screen may promise about keeping the entries.
    virtual JournalKeeping keeping() const { return JournalKeeping::lasting; }

    /// False when the journal could not be opened (the reason was logged once); every other call
    /// then does nothing and reports failure.
    virtual bool is_available() const = 0;
    /// Stores one entry as a whole (all its cards or none); returns its new id, or nothing when
    /// it could not be written (logged).
    virtual std::optional<std::int64_t> add(const JournalEntry& entry) = 0;
    /// Every entry, newest first.
    virtual std::vector<JournalEntry> entries() const = 0;
    /// Deletes one entry; false when there is none with that id or the store failed.
    virtual bool remove(std::int64_t id) = 0;
    /// Deletes every entry; false when the store failed.
    virtual bool clear() = 0;
};

/// Keeps entries in memory only: for tests, and as the journal of a run whose file is unusable.
class MemoryJournalStore : public JournalStore {
public:
    bool is_available() const override { return true; }
    std::optional<std::int64_t> add(const JournalEntry& entry) override;
    std::vector<JournalEntry> entries() const override;
    bool remove(std::int64_t id) override;
    bool clear() override;

private:
    std::vector<JournalEntry> entries_;  // oldest first
    std::int64_t next_id_ = 1;
};

}  // namespace platform
