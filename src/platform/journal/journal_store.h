#pragma once
// The journal of finished readings, as the game sees it: an interface with a SQLite
// implementation for the desktop (sqlite_journal_store.h) and an in-memory one for tests and for
// runs without a usable file. The page keeps the same entries in the browser's storage behind
// the same interface (web_journal_store.h).
//
// An entry is one reading that reached its last card: the local date and time it ended, the
// spread, the pile chosen and each card by face index with its position in the spread (and, for
// a yes/no card, the answer code the reading read for the gesture), and the user's note on it.
// Ids grow with every entry, so "newest first" is the order in which readings were recorded,
// whatever the clock said. Ids belong to one store; `uid` is the reading's identity everywhere
// (it survives an export and an import into another journal, so an import never doubles it).

#include <cstddef>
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
    std::string note;                // the user's note, UTF-8, "" when none (at most max_note_bytes)
    std::string uid;                 // "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx"; given by `add` when empty

    bool operator==(const JournalEntry&) const = default;
};

/// The longest note a store keeps, in bytes of UTF-8 (about a dozen lines of text).
constexpr std::size_t max_note_bytes = 2000;

/// A new random identity for a reading, in the UUID version 4 form.
std::string new_reading_uid();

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
    /// Stores one entry as a whole (all its cards and its note, or nothing); returns its new id,
    /// or nothing when it could not be written (logged). The entry's `uid` is kept when given
    /// (an imported reading), else a new one is made.
    virtual std::optional<std::int64_t> add(const JournalEntry& entry) = 0;
    /// Replaces the note of entry `id` (cut to max_note_bytes on a character boundary); false
    /// when there is no such entry or the store failed (logged).
    virtual bool set_note(std::int64_t id, const std::string& note) = 0;
    /// Adds every entry whose `uid` the store does not hold yet, all of them or none; returns
    /// how many were added, or nothing when the store failed (then nothing was added). The
    /// default adds them one by one; a store with transactions does it in one.
    virtual std::optional<std::size_t> add_new(const std::vector<JournalEntry>& entries);
    /// Every entry, newest first.
    virtual std::vector<JournalEntry> entries() const = 0;
    /// Deletes one entry; false when there is none with that id or the store failed.
    virtual bool remove(std::int64_t id) = 0;
    /// Deletes every entry; false when the store failed.
    virtual bool clear() = 0;
};

/// `text` cut to at most `bytes` bytes without splitting a UTF-8 character.
std::string cut_utf8(const std::string& text, std::size_t bytes);

/// Keeps entries in memory only: for tests, and as the journal of a run whose file is unusable.
class MemoryJournalStore : public JournalStore {
public:
    bool is_available() const override { return true; }
    std::optional<std::int64_t> add(const JournalEntry& entry) override;
    bool set_note(std::int64_t id, const std::string& note) override;
    std::vector<JournalEntry> entries() const override;
    bool remove(std::int64_t id) override;
    bool clear() override;

private:
    std::vector<JournalEntry> entries_;  // oldest first
    std::int64_t next_id_ = 1;
};

}  // namespace platform
