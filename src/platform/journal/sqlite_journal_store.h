#pragma once
// The journal in one SQLite file ($XDG_DATA_HOME/orvanthe/journal.sqlite3 by default).
//
// The file carries its schema version (PRAGMA user_version) and is brought up to date by a list
// of migration steps applied in order, all in one write transaction that reads the version again
// once it holds the lock (two copies starting at once on a new file both end up with it). The database runs with a
// write-ahead log and synchronous=FULL, and every entry is written in one transaction, so a crash
// or a kill in the middle of a write loses at most that entry and never touches older ones.
//
// Opening never throws and never stops the app. A file that is locked by another program, that
// cannot be written (a read-only file or folder) or that comes from a newer version is reported
// in one log line and left alone; the store is then unavailable for this run. So is a version
// it does not know (negative, or newer), and a symbolic link to nothing. A damaged file (not a
// database, or failing SQLite's quick check) is kept aside with its write-ahead log and
// shared-memory files as "<name>.bad" (or "<name>.2.bad"...), never overwriting an earlier copy,
// and a new empty journal starts in its place.

#include <string>

#include "platform/journal/journal_store.h"

struct sqlite3;

namespace platform {

class SqliteJournalStore : public JournalStore {
public:
    /// Opens the journal at `path`, creating the file and its folders when missing.
    explicit SqliteJournalStore(std::string path);
    ~SqliteJournalStore() override;
    SqliteJournalStore(const SqliteJournalStore&) = delete;  // owns the connection
    SqliteJournalStore& operator=(const SqliteJournalStore&) = delete;

    bool is_available() const override { return db_ != nullptr; }
    std::optional<std::int64_t> add(const JournalEntry& entry) override;
    bool set_note(std::int64_t id, const std::string& note) override;
    std::optional<std::size_t> add_new(const std::vector<JournalEntry>& entries) override;
    std::vector<JournalEntry> entries() const override;
    bool remove(std::int64_t id) override;
    bool clear() override;

    const std::string& path() const { return path_; }
    /// Where a damaged file was kept aside at open, or "" when none was.
    const std::string& kept_aside() const { return kept_aside_; }
    /// The schema version this build writes (the number of migration steps).
    static int schema_version();
    /// How long a write waits for another program's transaction on the same file.
    static constexpr int busy_wait_ms = 1000;
    /// How long opening (once, at start-up) waits for other programs opening or writing the file.
    static constexpr int open_wait_ms = 3000;

private:
    enum class OpenResult { ok, damaged, busy, failed };
    /// Opens, trying again while another program holds a lock, up to open_wait_ms.
    OpenResult open_waiting();
    OpenResult open();
    void close();
    /// Writes the one log line that says why the journal is not used.
    void give_up(const std::string& why);
    OpenResult migrate();
    bool move_aside();
    /// Inserts one entry inside the caller's transaction: its id, or nothing with `failure` set.
    std::optional<std::int64_t> insert(const JournalEntry& entry, std::string& failure);
    std::string unknown_version(const std::string& version) const;

    std::string path_;
    std::string kept_aside_;
    std::string damage_;
    struct Busy {
        int code = 0;
        std::string message;
    } last_busy_;  // what the integrity check found, for the log line
    sqlite3* db_ = nullptr;
};

/// The journal's default place: journal.sqlite3 in the app's data folder (platform::app_folder);
/// "" when there is none.
std::string default_journal_path();

}  // namespace platform
