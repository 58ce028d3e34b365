#pragma once
// The journal in one SQLite file ($XDG_DATA_HOME/orvanthe/journal.sqlite3 by default).
//
// The file carries its schema version (PRAGMA user_version) and is brought up to date by a list
// of migration steps applied in order, each in its own transaction. The database runs with a
// write-ahead log and synchronous=FULL, and every entry is written in one transaction, so a crash
// or a kill in the middle of a write loses at most that entry and never touches older ones.
//
// Opening never throws and never stops the app. A file that is locked by another program, that
// cannot be written (a read-only file or folder) or that comes from a newer version is reported
// in one log line and left alone; the store is then unavailable for this run. A damaged file
// (not a database, or failing SQLite's quick check) is kept aside as "<name>.bad" (or
// "<name>.2.bad"...), never overwritten, and a new empty journal starts in its place.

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
    std::vector<JournalEntry> entries() const override;
    bool remove(std::int64_t id) override;
    bool clear() override;

    const std::string& path() const { return path_; }
    /// Where a damaged file was kept aside at open, or "" when none was.
    const std::string& kept_aside() const { return kept_aside_; }
    /// The schema version this build writes (the number of migration steps).
    static int schema_version();

private:
    enum class OpenResult { ok, damaged, failed };
    OpenResult open();
    void close();
    /// Writes the one log line that says why the journal is not used.
    void give_up(const std::string& why);
    bool move_aside();

    std::string path_;
    std::string kept_aside_;
    sqlite3* db_ = nullptr;
};

/// The journal's default place: journal.sqlite3 in the app's data folder (platform::app_folder);
/// "" when there is none.
std::string default_journal_path();

}  // namespace platform
