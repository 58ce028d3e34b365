#include "platform/journal/sqlite_journal_store.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <system_error>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "platform/device/app_folders.h"
#include "runtime/core/log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Each step brings the schema from version i to i + 1. Steps are only ever appended: a file
// written by an older build replays the steps it lacks, in order.
const std::vector<const char*>& migrations() {
    static const std::vector<const char*> steps = {
        // 1: readings and their cards.
        "CREATE TABLE readings ("
        "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
        "  local_time TEXT NOT NULL,"
        "  spread INTEGER NOT NULL,"
        "  pile INTEGER NOT NULL);"
        "CREATE TABLE reading_cards ("
        "  reading_id INTEGER NOT NULL REFERENCES readings(id) ON DELETE CASCADE,"
        "  position INTEGER NOT NULL,"
        "  face INTEGER NOT NULL,"
        "  answer TEXT NOT NULL DEFAULT '',"
        "  PRIMARY KEY (reading_id, position));",
    };
    return steps;
}

bool is_damage(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// The reason for a failed call, in words a user can act on.
std::string describe(int code, sqlite3* db) {
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return "it is locked by another program";
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_CANTOPEN: return "it cannot be written (read-only file or folder?)";
        default: break;
    }
    std::string detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return detail.empty() ? sqlite3_errstr(code) : detail;
}

// One prepared statement, finalised on every path.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { code_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;  // owns the statement
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return code_ == SQLITE_OK || code_ == SQLITE_ROW || code_ == SQLITE_DONE; }
    int code() const { return code_; }
    void bind(int at, std::int64_t v) {
        if (ok()) code_ = sqlite3_bind_int64(stmt_, at, v);
    }
    void bind(int at, const std::string& v) {
        if (ok()) code_ = sqlite3_bind_text(stmt_, at, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    /// Makes the statement ready to run again; new bindings replace the old ones.
    void reset() {
        if (ok()) code_ = sqlite3_reset(stmt_);
    }
    /// Steps once; true while a row is there.
    bool step() {
        if (!ok()) return false;
        code_ = sqlite3_step(stmt_);
        return code_ == SQLITE_ROW;
    }
    std::int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    std::string text(int column) const {
        const unsigned char* t = sqlite3_column_text(stmt_, column);
        return t ? reinterpret_cast<const char*>(t) : "";
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int code_ = SQLITE_OK;
};

int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// A statement that yields one text value (PRAGMA answers).
int single_text(sqlite3* db, const char* sql, std::string& out) {
    Statement s(db, sql);
    if (s.step()) out = s.text(0);
    return s.ok() ? SQLITE_OK : s.code();
}

}  // namespace

int SqliteJournalStore::schema_version() { return static_cast<int>(migrations().size()); }

SqliteJournalStore::SqliteJournalStore(std::string path) : path_(std::move(path)) {
    OpenResult r = open();
    if (r == OpenResult::damaged) {
        close();
        if (!move_aside()) return;
        r = open();
        if (r == OpenResult::damaged) {
            close();
            give_up("the new journal is damaged as well");
        }
    }
}

SqliteJournalStore::~SqliteJournalStore() { close(); }

void SqliteJournalStore::close() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

void SqliteJournalStore::give_up(const std::string& why) {
    close();
    rt::log_warning("[journal] " + path_ + ": " + why + "; readings go on without the journal");
}

SqliteJournalStore::OpenResult SqliteJournalStore::open() {
    if (path_.empty()) {
        give_up("no data folder (neither XDG_DATA_HOME nor HOME is set)");
        return OpenResult::failed;
    }
    fs::path parent = fs::path(path_).parent_path();
    std::error_code ec;
    if (!parent.empty()) fs::create_directories(parent, ec);
    if (ec) {
        give_up("cannot create its folder (" + ec.message() + ")");
        return OpenResult::failed;
    }
    if (fs::exists(path_, ec) && !fs::is_regular_file(path_, ec)) {
        give_up("it is not a regular file");
        return OpenResult::failed;
    }
    int code = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        give_up(describe(code, db_));
        return OpenResult::failed;
    }
    sqlite3_extended_result_codes(db_, 1);
    // Another program holding the file gets a short grace, never a frozen table.
    sqlite3_busy_timeout(db_, 250);
    if (sqlite3_db_readonly(db_, "main") == 1) {
        give_up(describe(SQLITE_READONLY, db_));
        return OpenResult::failed;
    }

    auto fail = [&](int c) {
        if (is_damage(c)) return OpenResult::damaged;
        give_up(describe(c, db_));
        return OpenResult::failed;
    };
    std::string mode;
    if (int c = single_text(db_, "PRAGMA journal_mode=WAL", mode); c != SQLITE_OK) return fail(c);
    // SQLite answers with the mode it kept; without a write-ahead log beside the file (a
    // read-only folder) a write would fail halfway later, so refuse now.
    if (mode != "wal") {
        give_up("cannot keep its write-ahead log (read-only folder?)");
        return OpenResult::failed;
    }
    if (int c = exec(db_, "PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON"); c != SQLITE_OK) return fail(c);
    std::string check;
    if (int c = single_text(db_, "PRAGMA quick_check", check); c != SQLITE_OK) return fail(c);
    if (check != "ok") return OpenResult::damaged;

    std::string version_text;
    if (int c = single_text(db_, "PRAGMA user_version", version_text); c != SQLITE_OK) return fail(c);
    const int version = std::atoi(version_text.c_str());
    if (version > schema_version()) {
        give_up("it was written by a newer version (schema " + version_text + ", this one knows " +
                std::to_string(schema_version()) + ")");
        return OpenResult::failed;
    }
    for (int v = version; v < schema_version(); ++v) {
        const std::string step = std::string("BEGIN IMMEDIATE;") + migrations()[static_cast<std::size_t>(v)] +
                                 "PRAGMA user_version=" + std::to_string(v + 1) + ";COMMIT;";
        if (int c = exec(db_, step.c_str()); c != SQLITE_OK) {
            exec(db_, "ROLLBACK");
            return fail(c);
        }
    }
    return OpenResult::ok;
}

bool SqliteJournalStore::move_aside() {
    std::error_code ec;
    std::string target = path_ + ".bad";
    for (int n = 2; fs::exists(target, ec); ++n) target = path_ + "." + std::to_string(n) + ".bad";
    fs::rename(path_, target, ec);
    if (ec) {
        give_up("it is damaged and cannot be kept aside (" + ec.message() + ")");
        return false;
    }
    // The log files belong to the damaged file; a new journal must not pick them up.
    for (const char* suffix : {"-wal", "-shm"}) {
        if (fs::exists(path_ + suffix, ec)) fs::rename(path_ + suffix, target + suffix, ec);
    }
    kept_aside_ = target;
    rt::log_warning("[journal] " + path_ + ": it is damaged; kept it as " + target + " and started a new journal");
    return true;
}

std::optional<std::int64_t> SqliteJournalStore::add(const JournalEntry& entry) {
    if (!db_) return std::nullopt;
    auto failed = [&](int code) -> std::optional<std::int64_t> {
        exec(db_, "ROLLBACK");
        rt::log_warning("[journal] " + path_ + ": the reading was not recorded: " + describe(code, db_));
        return std::nullopt;
    };
    if (int c = exec(db_, "BEGIN IMMEDIATE"); c != SQLITE_OK) return failed(c);
    Statement reading(db_, "INSERT INTO readings (local_time, spread, pile) VALUES (?1, ?2, ?3)");
    reading.bind(1, entry.local_time);
    reading.bind(2, entry.spread);
    reading.bind(3, entry.pile);
    reading.step();
    if (reading.code() != SQLITE_DONE) return failed(reading.code());
    const std::int64_t id = sqlite3_last_insert_rowid(db_);
    Statement s(db_, "INSERT INTO reading_cards (reading_id, position, face, answer) VALUES (?1, ?2, ?3, ?4)");
    for (const JournalCard& card : entry.cards) {
        s.reset();
        s.bind(1, id);
        s.bind(2, card.position);
        s.bind(3, card.face);
        s.bind(4, card.answer);
        s.step();
        if (s.code() != SQLITE_DONE) return failed(s.code());
    }
    if (int c = exec(db_, "COMMIT"); c != SQLITE_OK) return failed(c);
    return id;
}

std::vector<JournalEntry> SqliteJournalStore::entries() const {
    std::vector<JournalEntry> out;
    if (!db_) return out;
    std::map<std::int64_t, std::size_t> at;
    Statement readings(db_, "SELECT id, local_time, spread, pile FROM readings ORDER BY id DESC");
    while (readings.step()) {
        JournalEntry e;
        e.id = readings.integer(0);
        e.local_time = readings.text(1);
        e.spread = static_cast<int>(readings.integer(2));
        e.pile = static_cast<int>(readings.integer(3));
        at[e.id] = out.size();
        out.push_back(std::move(e));
    }
    Statement cards(db_, "SELECT reading_id, position, face, answer FROM reading_cards ORDER BY reading_id, position");
    while (cards.step()) {
        auto it = at.find(cards.integer(0));
        if (it == at.end()) continue;
        out[it->second].cards.push_back(
            {static_cast<int>(cards.integer(1)), static_cast<int>(cards.integer(2)), cards.text(3)});
    }
    if (!readings.ok() || !cards.ok())
        rt::log_warning("[journal] " + path_ +
                        ": cannot read the journal: " + describe(cards.ok() ? readings.code() : cards.code(), db_));
    return out;
}

bool SqliteJournalStore::remove(std::int64_t id) {
    if (!db_) return false;
    // The cards go with their reading (ON DELETE CASCADE), in the same statement's transaction.
    Statement s(db_, "DELETE FROM readings WHERE id = ?1");
    s.bind(1, id);
    s.step();
    if (s.code() != SQLITE_DONE) {
        rt::log_warning("[journal] " + path_ + ": cannot delete the reading: " + describe(s.code(), db_));
        return false;
    }
    return sqlite3_changes(db_) > 0;
}

bool SqliteJournalStore::clear() {
    if (!db_) return false;
    if (int c = exec(db_, "BEGIN IMMEDIATE; DELETE FROM reading_cards; DELETE FROM readings; COMMIT"); c != SQLITE_OK) {
        exec(db_, "ROLLBACK");
        rt::log_warning("[journal] " + path_ + ": cannot clear the journal: " + describe(c, db_));
        return false;
    }
    return true;
}

std::string default_journal_path() { return app_file(AppFolder::data, "journal.sqlite3").value_or(""); }

}  // namespace platform
