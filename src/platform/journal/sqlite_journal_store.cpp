#include "platform/journal/sqlite_journal_store.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "platform/device/app_folders.h"
#include "runtime/core/late_library.h"
#include "runtime/core/log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// SQLite is opened with dlopen when the journal is first opened, rather than linked: most
// launches never touch the journal, and its library would otherwise load before the first frame.
struct SqliteApi {
    decltype(&::sqlite3_bind_int64) bind_int64 = nullptr;
    decltype(&::sqlite3_bind_text) bind_text = nullptr;
    decltype(&::sqlite3_busy_timeout) busy_timeout = nullptr;
    decltype(&::sqlite3_changes) changes = nullptr;
    decltype(&::sqlite3_clear_bindings) clear_bindings = nullptr;
    decltype(&::sqlite3_close) close = nullptr;
    decltype(&::sqlite3_column_int64) column_int64 = nullptr;
    decltype(&::sqlite3_column_text) column_text = nullptr;
    decltype(&::sqlite3_db_config) db_config = nullptr;
    decltype(&::sqlite3_db_readonly) db_readonly = nullptr;
    decltype(&::sqlite3_errmsg) errmsg = nullptr;
    decltype(&::sqlite3_errstr) errstr = nullptr;
    decltype(&::sqlite3_exec) exec = nullptr;
    decltype(&::sqlite3_extended_result_codes) extended_result_codes = nullptr;
    decltype(&::sqlite3_finalize) finalize = nullptr;
    decltype(&::sqlite3_get_autocommit) get_autocommit = nullptr;
    decltype(&::sqlite3_last_insert_rowid) last_insert_rowid = nullptr;
    decltype(&::sqlite3_open_v2) open_v2 = nullptr;
    decltype(&::sqlite3_prepare_v2) prepare_v2 = nullptr;
    decltype(&::sqlite3_reset) reset = nullptr;
    decltype(&::sqlite3_step) step = nullptr;
};

SqliteApi sqlite_api;

// Loads the library once for the run; false, with the reason, when it cannot be.
bool load_sqlite(std::string& why) {
    static bool loaded = false;
    static std::string failure;
    static std::once_flag once;
    std::call_once(once, [] {
        rt::LateLibrary library("libsqlite3.so.0");
        SqliteApi& api = sqlite_api;
        loaded =
            library.bind("sqlite3_bind_int64", api.bind_int64) && library.bind("sqlite3_bind_text", api.bind_text) &&
            library.bind("sqlite3_busy_timeout", api.busy_timeout) && library.bind("sqlite3_changes", api.changes) &&
            library.bind("sqlite3_clear_bindings", api.clear_bindings) && library.bind("sqlite3_close", api.close) &&
            library.bind("sqlite3_column_int64", api.column_int64) &&
            library.bind("sqlite3_column_text", api.column_text) && library.bind("sqlite3_db_config", api.db_config) &&
            library.bind("sqlite3_db_readonly", api.db_readonly) && library.bind("sqlite3_errmsg", api.errmsg) &&
            library.bind("sqlite3_errstr", api.errstr) && library.bind("sqlite3_exec", api.exec) &&
            library.bind("sqlite3_extended_result_codes", api.extended_result_codes) &&
            library.bind("sqlite3_finalize", api.finalize) &&
            library.bind("sqlite3_get_autocommit", api.get_autocommit) &&
            library.bind("sqlite3_last_insert_rowid", api.last_insert_rowid) &&
            library.bind("sqlite3_open_v2", api.open_v2) && library.bind("sqlite3_prepare_v2", api.prepare_v2) &&
            library.bind("sqlite3_reset", api.reset) && library.bind("sqlite3_step", api.step);
        if (!loaded) failure = "SQLite cannot be loaded: " + library.error();
    });
    why = failure;
    return loaded;
}

// The library's functions; only called once `load_sqlite` has succeeded.
const SqliteApi& sqlite() { return sqlite_api; }

// Each step brings the schema from version i to i + 1. Steps are only ever appended: a file
// written by an older build replays the steps it lacks, in order, in one write transaction.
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
        // 2: the user's note on a reading, and an identity of each reading that survives an
        // export and an import (readings already kept get a random one in the same form).
        "ALTER TABLE readings ADD COLUMN note TEXT NOT NULL DEFAULT '';"
        "ALTER TABLE readings ADD COLUMN uid TEXT NOT NULL DEFAULT '';"
        "UPDATE readings SET uid = lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' ||"
        "  substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + abs(random() % 4), 1) ||"
        "  substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6)));"
        "CREATE UNIQUE INDEX readings_uid ON readings(uid);",
    };
    return steps;
}

bool is_damage(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool is_busy(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// What went wrong in one call: its code and SQLite's message for it, read at once (a later
// call, a rollback above all, replaces the connection's message with its own).
struct Failure {
    int code = SQLITE_OK;
    std::string message;
};

Failure failure_of(sqlite3* db, int code) {
    std::string message = db ? sqlite().errmsg(db) : "";
    if (message.empty() || message == "not an error") message = sqlite().errstr(code);
    return {code, message};
}

// The reason for a failed call, in words a user can act on.
std::string describe(const Failure& f) {
    switch (f.code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return "it is locked by another program";
        case SQLITE_READONLY:
        case SQLITE_PERM: return "it cannot be written (read-only file or folder?)";
        case SQLITE_CANTOPEN: return "it cannot be opened (" + f.message + ")";
        case SQLITE_FULL: return "the disk is full";
        default: break;
    }
    return f.message;
}

// One prepared statement, finalised on every path. The first failure (of the prepare, a bind or
// a step) is kept with its own message; later calls then do nothing.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        code_ = sqlite().prepare_v2(db, sql, -1, &stmt_, nullptr);
        note();
    }
    ~Statement() { sqlite().finalize(stmt_); }
    Statement(const Statement&) = delete;  // owns the statement
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return failure_.code == SQLITE_OK; }
    const Failure& failure() const { return failure_; }
    void bind(int at, std::int64_t v) {
        if (!ok()) return;
        code_ = sqlite().bind_int64(stmt_, at, v);
        note();
    }
    void bind(int at, const std::string& v) {
        if (!ok()) return;
        code_ = sqlite().bind_text(stmt_, at, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        note();
    }
    /// Steps once; true while a row is there.
    bool step() {
        if (!ok()) return false;
        code_ = sqlite().step(stmt_);
        note();
        return code_ == SQLITE_ROW;
    }
    /// Steps a statement that returns no rows; true when it ran to its end.
    bool run() {
        step();
        return ok() && code_ == SQLITE_DONE;
    }
    /// Makes the statement ready to run again with new values.
    void reset() {
        if (!ok()) return;
        sqlite().reset(stmt_);
        sqlite().clear_bindings(stmt_);
    }
    std::int64_t integer(int column) const { return sqlite().column_int64(stmt_, column); }
    std::string text(int column) const {
        const unsigned char* t = sqlite().column_text(stmt_, column);
        return t ? reinterpret_cast<const char*>(t) : "";
    }

private:
    void note() {
        if (code_ != SQLITE_OK && code_ != SQLITE_ROW && code_ != SQLITE_DONE && ok())
            failure_ = failure_of(db_, code_);
    }

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    int code_ = SQLITE_OK;
    Failure failure_;
};

Failure exec(sqlite3* db, const char* sql) {
    int code = sqlite().exec(db, sql, nullptr, nullptr, nullptr);
    return code == SQLITE_OK ? Failure{} : failure_of(db, code);
}

// Ends a failed write transaction; the failure that caused it is what gets reported.
void roll_back(sqlite3* db) {
    if (!sqlite().get_autocommit(db)) sqlite().exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

// A statement that yields one text value (PRAGMA answers).
Failure single_text(sqlite3* db, const char* sql, std::string& out) {
    Statement s(db, sql);
    if (s.step()) out = s.text(0);
    return s.failure();
}

// A schema version as SQLite stores it (a signed 32-bit number), or nothing for other text.
std::optional<long long> parse_version(const std::string& text) {
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || errno != 0 || *end != '\0') return std::nullopt;
    return v;
}

}  // namespace

int SqliteJournalStore::schema_version() { return static_cast<int>(migrations().size()); }

SqliteJournalStore::SqliteJournalStore(std::string path) : path_(std::move(path)) {
    OpenResult r = open_waiting();
    if (r == OpenResult::damaged) {
        // Closing would fold the log into the damaged file; it goes aside as it is instead.
        if (db_) sqlite().db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        close();
        if (!move_aside()) return;
        r = open_waiting();
        if (r == OpenResult::damaged) {
            close();
            give_up("the new journal is damaged as well");
        }
    }
}

SqliteJournalStore::~SqliteJournalStore() { close(); }

SqliteJournalStore::OpenResult SqliteJournalStore::open_waiting() {
    // Some steps of opening (turning on the write-ahead log, recovering another copy's log) meet
    // a lock SQLite does not wait for: the whole open is tried again, within the same grace.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(open_wait_ms);
    for (;;) {
        last_busy_ = {};
        OpenResult r = open();
        if (r != OpenResult::busy) return r;
        close();
        if (std::chrono::steady_clock::now() >= deadline) {
            give_up(describe({last_busy_.code, last_busy_.message}));
            return OpenResult::failed;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
}

void SqliteJournalStore::close() {
    if (db_) sqlite().close(db_);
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
    if (std::string why; !load_sqlite(why)) {
        give_up(why);
        return OpenResult::failed;
    }
    fs::path parent = fs::path(path_).parent_path();
    std::error_code ec;
    if (!parent.empty()) fs::create_directories(parent, ec);
    if (ec) {
        give_up("cannot create its folder (" + ec.message() + ")");
        return OpenResult::failed;
    }
    if (fs::is_symlink(fs::symlink_status(path_, ec)) && !fs::exists(path_, ec)) {
        give_up("it is a symbolic link to " + fs::read_symlink(path_, ec).string() + ", which does not exist");
        return OpenResult::failed;
    }
    if (fs::exists(path_, ec) && !fs::is_regular_file(path_, ec)) {
        give_up("it is not a regular file");
        return OpenResult::failed;
    }
    int code = sqlite().open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        give_up(describe(failure_of(db_, code)));
        return OpenResult::failed;
    }
    sqlite().extended_result_codes(db_, 1);
    // Another program writing the same journal gets a grace to finish its transaction: copies
    // that start or end readings together wait for each other instead of failing.
    sqlite().busy_timeout(db_, busy_wait_ms);
    if (sqlite().db_readonly(db_, "main") == 1) {
        give_up(describe({SQLITE_READONLY, ""}));
        return OpenResult::failed;
    }

    auto fail = [&](const Failure& f) {
        if (is_damage(f.code)) return OpenResult::damaged;
        if (is_busy(f.code)) {
            last_busy_ = {f.code, f.message};
            return OpenResult::busy;
        }
        give_up(describe(f));
        return OpenResult::failed;
    };
    // A version this build does not know (newer, or no version at all) leaves the file as it is:
    // it is read before anything is written, and again inside the migration's transaction.
    std::string version_text;
    if (Failure f = single_text(db_, "PRAGMA user_version", version_text); f.code != SQLITE_OK) return fail(f);
    if (auto v = parse_version(version_text); !v || *v < 0 || *v > schema_version()) {
        give_up(unknown_version(version_text));
        return OpenResult::failed;
    }
    std::string mode;
    if (Failure f = single_text(db_, "PRAGMA journal_mode=WAL", mode); f.code != SQLITE_OK) return fail(f);
    // SQLite answers with the mode it kept; without a write-ahead log beside the file (a
    // read-only folder) a write would fail halfway later, so refuse now.
    if (mode != "wal") {
        give_up("cannot keep its write-ahead log (read-only folder?)");
        return OpenResult::failed;
    }
    if (Failure f = exec(db_, "PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON"); f.code != SQLITE_OK) return fail(f);
    std::string check;
    if (Failure f = single_text(db_, "PRAGMA quick_check", check); f.code != SQLITE_OK) return fail(f);
    if (check != "ok") {
        damage_ = "it fails its integrity check (" + check + ")";
        return OpenResult::damaged;
    }
    return migrate();
}

std::string SqliteJournalStore::unknown_version(const std::string& version) const {
    return "its schema version " + version + " is not one this program knows (it knows 0 to " +
           std::to_string(schema_version()) + "; a newer version of the program may have written it); left as it is";
}

SqliteJournalStore::OpenResult SqliteJournalStore::migrate() {
    // One write transaction: a second copy starting at the same moment waits for it, then reads
    // the version the first one left and has nothing to do.
    auto fail = [&](const Failure& f) {
        roll_back(db_);
        if (is_damage(f.code)) return OpenResult::damaged;
        if (is_busy(f.code)) {
            last_busy_ = {f.code, f.message};
            return OpenResult::busy;
        }
        give_up(describe(f));
        return OpenResult::failed;
    };
    if (Failure f = exec(db_, "BEGIN IMMEDIATE"); f.code != SQLITE_OK) return fail(f);
    std::string version_text;
    if (Failure f = single_text(db_, "PRAGMA user_version", version_text); f.code != SQLITE_OK) return fail(f);
    auto version = parse_version(version_text);
    if (!version || *version < 0 || *version > schema_version()) {
        roll_back(db_);
        give_up(unknown_version(version_text));
        return OpenResult::failed;
    }
    if (*version == schema_version()) {
        roll_back(db_);  // nothing was written
        return OpenResult::ok;
    }
    for (auto v = static_cast<std::size_t>(*version); v < migrations().size(); ++v)
        if (Failure f = exec(db_, migrations()[v]); f.code != SQLITE_OK) return fail(f);
    const std::string set_version = "PRAGMA user_version=" + std::to_string(schema_version());
    if (Failure f = exec(db_, set_version.c_str()); f.code != SQLITE_OK) return fail(f);
    if (Failure f = exec(db_, "COMMIT"); f.code != SQLITE_OK) return fail(f);
    return OpenResult::ok;
}

bool SqliteJournalStore::move_aside() {
    std::error_code ec;
    // A new name for the copy and its log files alike: an earlier copy is never overwritten.
    auto taken = [&](const std::string& name) {
        return fs::exists(fs::symlink_status(name, ec)) || fs::exists(fs::symlink_status(name + "-wal", ec)) ||
               fs::exists(fs::symlink_status(name + "-shm", ec));
    };
    std::string target = path_ + ".bad";
    for (int n = 2; taken(target); ++n) target = path_ + "." + std::to_string(n) + ".bad";
    fs::rename(path_, target, ec);
    if (ec) {
        give_up("it is damaged and cannot be kept aside (" + ec.message() + ")");
        return false;
    }
    // The log files belong to the damaged file; a new journal must not replay them.
    for (const char* suffix : {"-wal", "-shm"}) {
        if (!fs::exists(fs::symlink_status(path_ + suffix, ec))) continue;
        fs::rename(path_ + suffix, target + suffix, ec);
        if (ec) {
            give_up(std::string("it is damaged and its ") + suffix + " file cannot be kept aside (" + ec.message() +
                    ")");
            return false;
        }
    }
    kept_aside_ = target;
    rt::log_warning("[journal] " + path_ + ": " + (damage_.empty() ? "it is damaged" : damage_) + "; kept it as " +
                    target + " and started a new journal");
    return true;
}

std::optional<std::int64_t> SqliteJournalStore::insert(const JournalEntry& entry, std::string& failure) {
    Statement reading(db_, "INSERT INTO readings (local_time, spread, pile, note, uid) VALUES (?1, ?2, ?3, ?4, ?5)");
    reading.bind(1, entry.local_time);
    reading.bind(2, entry.spread);
    reading.bind(3, entry.pile);
    reading.bind(4, cut_utf8(entry.note, max_note_bytes));
    reading.bind(5, entry.uid.empty() ? new_reading_uid() : entry.uid);
    if (!reading.run()) {
        failure = describe(reading.failure());
        return std::nullopt;
    }
    const std::int64_t id = sqlite().last_insert_rowid(db_);
    Statement card(db_, "INSERT INTO reading_cards (reading_id, position, face, answer) VALUES (?1, ?2, ?3, ?4)");
    for (const JournalCard& c : entry.cards) {
        card.reset();
        card.bind(1, id);
        card.bind(2, c.position);
        card.bind(3, c.face);
        card.bind(4, c.answer);
        if (!card.run()) {
            failure = describe(card.failure());
            return std::nullopt;
        }
    }
    return id;
}

std::optional<std::int64_t> SqliteJournalStore::add(const JournalEntry& entry) {
    if (!db_) return std::nullopt;
    std::string why;
    auto failed = [&](const std::string& cause) -> std::optional<std::int64_t> {
        roll_back(db_);
        rt::log_warning("[journal] " + path_ + ": the reading was not recorded: " + cause);
        return std::nullopt;
    };
    if (Failure f = exec(db_, "BEGIN IMMEDIATE"); f.code != SQLITE_OK) return failed(describe(f));
    std::optional<std::int64_t> id = insert(entry, why);
    if (!id) return failed(why);
    if (Failure f = exec(db_, "COMMIT"); f.code != SQLITE_OK) return failed(describe(f));
    return id;
}

std::optional<std::size_t> SqliteJournalStore::add_new(const std::vector<JournalEntry>& entries) {
    if (!db_) return std::nullopt;
    auto failed = [&](const std::string& cause) -> std::optional<std::size_t> {
        roll_back(db_);
        rt::log_warning("[journal] " + path_ + ": nothing was imported: " + cause);
        return std::nullopt;
    };
    if (Failure f = exec(db_, "BEGIN IMMEDIATE"); f.code != SQLITE_OK) return failed(describe(f));
    std::size_t added = 0;
    Statement held(db_, "SELECT 1 FROM readings WHERE uid = ?1");
    for (const JournalEntry& e : entries) {
        if (!e.uid.empty()) {
            held.reset();
            held.bind(1, e.uid);
            bool there = held.step();
            if (!held.ok()) return failed(describe(held.failure()));
            if (there) continue;
        }
        std::string why;
        if (!insert(e, why)) return failed(why);
        ++added;
    }
    if (Failure f = exec(db_, "COMMIT"); f.code != SQLITE_OK) return failed(describe(f));
    return added;
}

bool SqliteJournalStore::set_note(std::int64_t id, const std::string& note) {
    if (!db_) return false;
    // One statement is one transaction: a kill keeps either the old note or the new one.
    Statement s(db_, "UPDATE readings SET note = ?1 WHERE id = ?2");
    s.bind(1, cut_utf8(note, max_note_bytes));
    s.bind(2, id);
    if (!s.run()) {
        rt::log_warning("[journal] " + path_ + ": the note was not saved: " + describe(s.failure()));
        return false;
    }
    return sqlite().changes(db_) > 0;
}

std::vector<JournalEntry> SqliteJournalStore::entries() const {
    std::vector<JournalEntry> out;
    if (!db_) return out;
    std::map<std::int64_t, std::size_t> at;
    Statement readings(db_, "SELECT id, local_time, spread, pile, note, uid FROM readings ORDER BY id DESC");
    while (readings.step()) {
        JournalEntry e;
        e.id = readings.integer(0);
        e.local_time = readings.text(1);
        e.spread = static_cast<int>(readings.integer(2));
        e.pile = static_cast<int>(readings.integer(3));
        e.note = readings.text(4);
        e.uid = readings.text(5);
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
                        ": cannot read the journal: " + describe(readings.ok() ? cards.failure() : readings.failure()));
    return out;
}

bool SqliteJournalStore::remove(std::int64_t id) {
    if (!db_) return false;
    // The cards go with their reading (ON DELETE CASCADE), in the same statement's transaction.
    Statement s(db_, "DELETE FROM readings WHERE id = ?1");
    s.bind(1, id);
    if (!s.run()) {
        rt::log_warning("[journal] " + path_ + ": cannot delete the reading: " + describe(s.failure()));
        return false;
    }
    return sqlite().changes(db_) > 0;
}

bool SqliteJournalStore::clear() {
    if (!db_) return false;
    if (Failure f = exec(db_, "BEGIN IMMEDIATE; DELETE FROM reading_cards; DELETE FROM readings; COMMIT");
        f.code != SQLITE_OK) {
        roll_back(db_);
        rt::log_warning("[journal] " + path_ + ": cannot clear the journal: " + describe(f));
        return false;
    }
    return true;
}

std::string default_journal_path() { return app_file(AppFolder::data, "journal.sqlite3").value_or(""); }

}  // namespace platform
