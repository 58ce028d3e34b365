// The SQLite journal on real files in a temporary folder: what is written comes back, schema
// versions are migrated or refused, and a damaged, locked or unwritable file is reported once
// and never made worse.

#include "platform/journal/sqlite_journal_store.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/journal/lazy_journal_store.h"
#include "runtime/core/log.h"

namespace fs = std::filesystem;
using platform::JournalEntry;
using platform::SqliteJournalStore;

namespace {

// A new folder for one test, removed with all its contents at the end of the scope. Tests declare
// it before their stores and connections: locals are destroyed in reverse order, so those are
// closed before the folder goes.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string and not a literal.
        std::string pattern = (fs::temp_directory_path() / "journal_test_XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ec;
        // A test may have taken away write permission, and nothing can be deleted from a folder
        // that is not writable. The error_code overloads keep a failed clean-up from throwing out
        // of the destructor.
        fs::permissions(path_, fs::perms::owner_all, ec);
        fs::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (fs::path(path_) / name).string(); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Returns the bytes exactly as stored. A file that is not there reads as an empty string, so a
// test that depends on the contents has to check for that.
std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The temporary stream is flushed and closed at the end of the statement, so a store opened next
// sees all the bytes. Earlier contents are replaced.
void write_all(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A second connection of our own, as another program would hold the file.
class OtherConnection {
public:
    explicit OtherConnection(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
    ~OtherConnection() { sqlite3_close(db_); }
    // Runs several statements separated by semicolons and stops at the first that fails, returning
    // its result code.
    int exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
    // Gives the first column of the first row, or -1 when there is no row or the statement fails.
    // If it does not compile, s stays null: the step then returns an error and finalizing does
    // nothing. Finalizing before returning matters, as sqlite3_close refuses to close a connection
    // with open statements.
    long long number(const char* sql) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_, sql, -1, &s, nullptr);
        long long v = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
        sqlite3_finalize(s);
        return v;
    }

private:
    sqlite3* db_ = nullptr;
};

// Positions follow the order of the faces, so {4, 5, 6} gives cards at 0, 1 and 2. Cards of spread
// 2 get the answer "-1", the others an empty one. The id, uid and note are left for the store or
// the test to fill in.
JournalEntry reading(int spread, int pile, std::vector<int> faces, const std::string& when = "2026-12-23T10:00:00") {
    JournalEntry e;
    e.local_time = when;
    e.spread = spread;
    e.pile = pile;
    for (std::size_t k = 0; k < faces.size(); ++k)
        e.cards.push_back({static_cast<int>(k), faces[k], spread == 2 ? "-1" : ""});
    return e;
}

}  // namespace

TEST(SqliteJournalStore, KeepsEntriesAcrossOpensNewestFirst) {
    TempFolder dir;
    const std::string path = dir.file("sub/folder/journal.sqlite3");  // folders are made
    std::vector<JournalEntry> written = {reading(0, 1, {3, 7, 11, 15, 19, 23, 27, 31, 35, 39}),
                                         reading(1, 2, {2, 5, 8}, "2026-12-24T09:30:00"), reading(2, 0, {69}),
                                         reading(3, 1, {77})};
    {
        SqliteJournalStore store(path);
        ASSERT_TRUE(store.is_available());
        for (auto& e : written) {
            // The uid is chosen here and the id is taken from add(), so that the entries in
            // written can be compared whole with those read back later.
            e.uid = platform::new_reading_uid();
            auto id = store.add(e);
            ASSERT_TRUE(id);
            e.id = *id;
        }
    }
    SqliteJournalStore again(path);
    ASSERT_TRUE(again.is_available());
    std::vector<JournalEntry> read = again.entries();
    ASSERT_EQ(read.size(), written.size());
    // Newest means last recorded, not latest by local_time: with four entries read[0] is compared
    // with written[3], and the reading dated 2026-12-24, recorded second, comes back third.
    for (std::size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i], written[written.size() - 1 - i]);
    EXPECT_GT(read[0].id, read[1].id);
    // Text goes through bound parameters: quotes and SQL in a value are stored as they are.
    JournalEntry odd = reading(2, 0, {4});
    odd.local_time = "x'); DROP TABLE readings; --";
    odd.cards[0].answer = "\"1\"'";
    ASSERT_TRUE(again.add(odd));
    EXPECT_EQ(again.entries().front().local_time, odd.local_time);
    EXPECT_EQ(again.entries().front().cards[0].answer, odd.cards[0].answer);
    EXPECT_EQ(again.entries().size(), written.size() + 1);
}

TEST(SqliteJournalStore, RemovesOneEntryWithItsCardsAndClearsAll) {
    TempFolder dir;
    const std::string path = dir.file("journal.sqlite3");
    SqliteJournalStore store(path);
    auto first = store.add(reading(1, 0, {1, 2, 3}));
    auto second = store.add(reading(0, 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(store.remove(*second));
    EXPECT_FALSE(store.remove(*second));  // already gone
    ASSERT_EQ(store.entries().size(), 1u);
    EXPECT_EQ(store.entries()[0].id, *first);
    // Counts the card rows themselves, as cards left without a reading need not show in entries().
    // Of the 13 rows, the ten of the removed reading are gone.
    EXPECT_EQ(OtherConnection(path).number("SELECT count(*) FROM reading_cards"), 3);
    EXPECT_TRUE(store.clear());
    EXPECT_TRUE(store.entries().empty());
    EXPECT_EQ(OtherConnection(path).number("SELECT count(*) FROM reading_cards"), 0);
}

TEST(SqliteJournalStore, BringsAnOlderFileUpToDateAndRefusesANewerOne) {
    TempFolder dir;
    const std::string older = dir.file("older.sqlite3");
    {
        // A file from before the journal had tables: version 0, something else inside.
        OtherConnection c(older);
        // SQLite gives a new database user_version 0, so this file needs no version of its own to
        // count as older.
        ASSERT_EQ(c.exec("CREATE TABLE notes(x); INSERT INTO notes VALUES (1)"), SQLITE_OK);
    }
    {
        SqliteJournalStore store(older);
        ASSERT_TRUE(store.is_available());
        EXPECT_TRUE(store.add(reading(3, 0, {10})));
    }
    OtherConnection after(older);
    EXPECT_EQ(after.number("PRAGMA user_version"), SqliteJournalStore::schema_version());
    // The migration adds its tables beside what was there and leaves the foreign table as it was.
    EXPECT_EQ(after.number("SELECT count(*) FROM notes"), 1);

    const std::string newer = dir.file("newer.sqlite3");
    // The temporary connection closes at the end of this statement, so the store opened below
    // meets no lock.
    OtherConnection(newer).exec("PRAGMA user_version = 99");
    rt::LogCapture log;
    SqliteJournalStore store(newer);
    EXPECT_FALSE(store.is_available());
    EXPECT_FALSE(store.add(reading(3, 0, {10})));
    EXPECT_TRUE(log.contains("newer version"));
    EXPECT_EQ(OtherConnection(newer).number("PRAGMA user_version"), 99);
}

// The name becomes the test's suffix. The damage is a plain function pointer, so a lambda given
// for it must not capture anything.
struct DamagedFile {
    const char* name;
    // Turns a journal holding one reading into a damaged file.
    void (*damage)(const std::string& path);
};

// Three degrees of damage: bytes that are no database at all, a file cut down to less than one
// 4096-byte page, and a file whose header is whole while the rest is overwritten.
const DamagedFile kDamagedFiles[] = {
    {"Garbage", [](const std::string& p) { write_all(p, std::string(4096, '\x5a') + "not a database"); }},
    {"Truncated", [](const std::string& p) { fs::resize_file(p, 1000); }},
    {"OverwrittenPages",
     [](const std::string& p) {
         std::string bytes = read_all(p);
         // An SQLite file begins with a 100-byte header, which is kept so that the file still
         // looks like a database. The rest gets a pattern made from the offset: byte 100 becomes
         // 700 modulo 256, which is 188.
         for (std::size_t i = 100; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
         write_all(p, bytes);
     }},
};

class SqliteJournalDamaged : public testing::TestWithParam<DamagedFile> {};

TEST_P(SqliteJournalDamaged, KeepsTheFileAsideAndStartsANewJournal) {
    TempFolder dir;
    const std::string path = dir.file("journal.sqlite3");
    {
        SqliteJournalStore store(path);
        ASSERT_TRUE(store.add(reading(0, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9})));
        // Fold the log into the file, so the damage below hits the readings themselves.
        OtherConnection(path).exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    GetParam().damage(path);
    const std::string damaged = read_all(path);
    // Takes the first name the store would use. The damaged file must then go to ".2.bad", and
    // this earlier one must survive unchanged.
    write_all(path + ".bad", "an older damaged journal");

    rt::LogCapture log;
    SqliteJournalStore store(path);
    EXPECT_EQ(store.kept_aside(), path + ".2.bad");
    EXPECT_EQ(read_all(path + ".2.bad"), damaged);
    EXPECT_EQ(read_all(path + ".bad"), "an older damaged journal");
    ASSERT_TRUE(store.is_available());
    EXPECT_TRUE(store.entries().empty());
    EXPECT_TRUE(store.add(reading(3, 2, {40})));
    // One message for the whole event: reading and adding afterwards log nothing more.
    ASSERT_EQ(log.texts().size(), 1u);
    EXPECT_TRUE(log.contains("damaged"));
}

INSTANTIATE_TEST_SUITE_P(Files, SqliteJournalDamaged, testing::ValuesIn(kDamagedFiles),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(SqliteJournalStore, ALockedFileIsReportedAndLeftAlone) {
    TempFolder dir;
    const std::string path = dir.file("journal.sqlite3");
    { SqliteJournalStore(path).add(reading(2, 0, {5})); }
    OtherConnection holder(path);
    // In WAL mode BEGIN EXCLUSIVE alone still lets other connections read. With locking_mode set
    // to EXCLUSIVE first, they cannot read either, so the store fails while opening and not at a
    // later write.
    ASSERT_EQ(holder.exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM readings"), SQLITE_OK);

    // The capture has to be in place before the store is built, or a message logged while opening
    // would be missed.
    rt::LogCapture log;
    SqliteJournalStore store(path);
    EXPECT_FALSE(store.is_available());
    EXPECT_TRUE(store.entries().empty());
    ASSERT_EQ(log.texts().size(), 1u);
    EXPECT_TRUE(log.contains("locked by another program"));
    // A lock is not damage: moving the file aside would take it away from the program that is
    // using it.
    EXPECT_FALSE(fs::exists(path + ".bad"));
    holder.exec("COMMIT");
    // Asked through the holder itself, because in exclusive locking mode it keeps its locks after
    // the COMMIT.
    EXPECT_EQ(holder.number("SELECT count(*) FROM readings"), 1);
}

TEST(SqliteJournalStore, AWriteWhileAnotherProgramWritesFailsAloneAndTheNextOneWorks) {
    TempFolder dir;
    const std::string path = dir.file("journal.sqlite3");
    SqliteJournalStore store(path);
    ASSERT_TRUE(store.is_available());
    OtherConnection writer(path);
    // Takes the write lock at once, without writing anything. The store is already open, so only
    // its write meets the lock.
    ASSERT_EQ(writer.exec("BEGIN IMMEDIATE"), SQLITE_OK);
    rt::LogCapture log;
    EXPECT_FALSE(store.add(reading(1, 1, {1, 2, 3})));
    EXPECT_TRUE(log.contains("was not recorded"));
    writer.exec("COMMIT");
    // The same store object is used again, so the failed write must not have left a transaction
    // open on its connection.
    EXPECT_TRUE(store.add(reading(1, 1, {1, 2, 3})));
    // One entry, not two: the refused attempt left nothing behind.
    ASSERT_EQ(store.entries().size(), 1u);
    EXPECT_EQ(store.entries()[0].cards.size(), 3u);
}

TEST(SqliteJournalStore, AnUnwritableFolderOrFileIsReported) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes through permissions; the flow test covers this as another user";
    TempFolder dir;
    const std::string existing = dir.file("journal.sqlite3");
    { SqliteJournalStore(existing).add(reading(3, 0, {1})); }
    // The folder can still be listed and entered, but no file can be made in it. That also stops
    // the existing journal, since SQLite needs to create its log files beside it.
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    for (const std::string& path : {existing, dir.file("new.sqlite3")}) {
        // A new capture for each path, so the count of one message applies to each of them alone.
        rt::LogCapture log;
        SqliteJournalStore store(path);
        EXPECT_FALSE(store.is_available()) << path;
        EXPECT_EQ(log.texts().size(), 1u) << path;
    }
    // Permission comes back before the journal is opened again, to show that the failed opening
    // cost it no reading.
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_EQ(SqliteJournalStore(existing).entries().size(), 1u);
}

// Versions this build does not know: the file is left byte for byte as it was, the reason is
// logged once, and the run goes on without a journal.
class SqliteJournalUnknownVersion : public testing::TestWithParam<long long> {};

TEST_P(SqliteJournalUnknownVersion, LeavesTheFileUntouchedAndRunsWithoutIt) {
    TempFolder dir;
    const std::string path = dir.file("journal.sqlite3");
    {
        OtherConnection c(path);
        // The table has the journal's name but another layout, so a store that went ahead in spite
        // of the version would change or misread it.
        ASSERT_EQ(c.exec("CREATE TABLE readings(id INTEGER PRIMARY KEY); INSERT INTO readings VALUES (7)"), SQLITE_OK);
        c.exec(("PRAGMA user_version = " + std::to_string(GetParam())).c_str());
    }
    // Read after the connection above has closed, so the copy is the finished file.
    const std::string before = read_all(path);
    rt::LogCapture log;
    SqliteJournalStore store(path);
    EXPECT_FALSE(store.is_available());
    EXPECT_FALSE(store.add(reading(3, 0, {10})));
    EXPECT_TRUE(store.entries().empty());
    ASSERT_EQ(log.texts().size(), 1u);
    EXPECT_TRUE(log.contains("schema version " + std::to_string(GetParam()))) << log.texts()[0];
    EXPECT_EQ(read_all(path), before);
    // Switching the file to WAL mode would make this log and also change the header, so the
    // version has to be checked before the journal mode is set.
    EXPECT_FALSE(fs::exists(path + "-wal"));
    EXPECT_TRUE(store.kept_aside().empty());
}

// user_version is a signed 32-bit number: the values are its two ends, the one just below zero,
// and the first version past the current schema, which moves along when the schema does.
INSTANTIATE_TEST_SUITE_P(Versions, SqliteJournalUnknownVersion,
                         testing::Values(-1, -2147483648LL, SqliteJournalStore::schema_version() + 1, 2147483647));

TEST(SqliteJournalStore, AJournalFromBeforeNotesKeepsEveryReadingAndGainsNotesAndIdentities) {
    TempFolder dir;
    const std::string path = dir.file("journal.sqlite3");
    {
        // The first schema, as the first journals were written.
        OtherConnection c(path);
        // Spelled out in SQL because the store writes only the current schema. These statements
        // must stay at version 1 when the schema moves on, or the upgrade from it is no longer
        // tested.
        ASSERT_EQ(
            c.exec("PRAGMA journal_mode=WAL;"
                   "CREATE TABLE readings (id INTEGER PRIMARY KEY AUTOINCREMENT, local_time TEXT NOT NULL,"
                   "  spread INTEGER NOT NULL, pile INTEGER NOT NULL);"
                   "CREATE TABLE reading_cards (reading_id INTEGER NOT NULL REFERENCES readings(id) ON DELETE "
                   "  CASCADE, position INTEGER NOT NULL, face INTEGER NOT NULL, answer TEXT NOT NULL DEFAULT '',"
                   "  PRIMARY KEY (reading_id, position));"
                   "INSERT INTO readings VALUES (1, '2026-01-02T03:04:05', 1, 2), (2, '2026-02-03T04:05:06', 2, 0);"
                   "INSERT INTO reading_cards VALUES (1, 0, 5, ''), (1, 1, 6, ''), (1, 2, 7, ''), (2, 0, 69, '1');"
                   "PRAGMA user_version = 1"),
            SQLITE_OK);
    }
    SqliteJournalStore store(path);
    ASSERT_TRUE(store.is_available());
    std::vector<JournalEntry> read = store.entries();
    ASSERT_EQ(read.size(), 2u);
    // Entries come newest first, so index 1 is the reading with id 1.
    EXPECT_EQ(read[1].local_time, "2026-01-02T03:04:05");
    EXPECT_EQ(read[1].cards.size(), 3u);
    EXPECT_EQ(read[0].cards.at(0).answer, "1");
    for (const JournalEntry& e : read) {
        EXPECT_EQ(e.note, "");
        EXPECT_EQ(e.uid.size(), 36u) << e.uid;
        // A UUID is written in groups of 8, 4, 4, 4 and 12 digits with hyphens between them, 36
        // characters in all. Index 14 (8 + 1 + 4 + 1) starts the third group and holds the
        // version, which is 4 for random ones.
        EXPECT_EQ(e.uid[14], '4') << e.uid;
    }
    // Each old reading needs an identity of its own; one value given to all rows by the migration
    // would fail here.
    EXPECT_NE(read[0].uid, read[1].uid);
    EXPECT_EQ(OtherConnection(path).number("PRAGMA user_version"), SqliteJournalStore::schema_version());
}

TEST(SqliteJournalStore, ANoteIsKeptCutOnACharacterAndFollowsItsReading) {
    TempFolder dir;
    const std::string path = dir.file("journal.sqlite3");
    std::string uid;
    {
        SqliteJournalStore store(path);
        auto id = store.add(reading(1, 0, {1, 2, 3}));
        ASSERT_TRUE(id);
        // Accents, line breaks, quotes and SQL in a note must all come back unchanged after the
        // journal is opened again.
        EXPECT_TRUE(store.set_note(*id, "Pregunté por el trabajo.\nSalió bien: «sí».\n'; DROP TABLE readings; --"));
        // No reading has this id, and a note without a reading is reported as a failure, not
        // silently dropped.
        EXPECT_FALSE(store.set_note(*id + 100, "nobody"));
        uid = store.entries()[0].uid;
    }
    SqliteJournalStore again(path);
    ASSERT_EQ(again.entries().size(), 1u);
    EXPECT_EQ(again.entries()[0].note, "Pregunté por el trabajo.\nSalió bien: «sí».\n'; DROP TABLE readings; --");
    EXPECT_EQ(again.entries()[0].uid, uid);
    // A note over the limit is cut, never in the middle of "é" (two bytes).
    std::string long_note = std::string(platform::max_note_bytes - 1, 'x') + "é";
    // With a limit of N bytes the text has N - 1 letters and the two bytes of "é", N + 1 in all. A
    // cut at N would keep half of "é", so the whole character goes and N - 1 bytes stay. The call
    // still counts as a success.
    ASSERT_TRUE(again.set_note(again.entries()[0].id, long_note));
    EXPECT_EQ(again.entries()[0].note, std::string(platform::max_note_bytes - 1, 'x'));
}

TEST(SqliteJournalStore, AddingNewEntriesSkipsTheIdentitiesItHoldsAndIsAllOrNothing) {
    TempFolder dir;
    SqliteJournalStore store(dir.file("journal.sqlite3"));
    JournalEntry a = reading(3, 0, {1});
    // Fixed identities, so that the same entries can be offered twice and recognised.
    a.uid = "00000000-0000-4000-8000-000000000001";
    a.note = "first";
    JournalEntry b = reading(2, 1, {69});
    b.uid = "00000000-0000-4000-8000-000000000002";
    ASSERT_EQ(store.add_new({a, b}), 2u);
    // The order is turned round to show that entries are matched by uid and not by their place in
    // the batch.
    EXPECT_EQ(store.add_new({b, a}), 0u);
    EXPECT_EQ(store.entries().size(), 2u);
    EXPECT_EQ(store.entries()[1].note, "first");
    // A card twice at one position breaks the batch: the new entry before it is not kept either.
    JournalEntry c = reading(3, 0, {2});
    c.uid = "00000000-0000-4000-8000-000000000003";
    JournalEntry broken = reading(1, 0, {4, 5, 6});
    // The cards now stand at positions 0, 0 and 2. A reading may hold one card at each position,
    // so the second insert is refused by the database itself.
    broken.cards[1].position = 0;
    rt::LogCapture log;
    // Entry c is valid and comes first in the batch, so it has already been accepted when the
    // second one fails. Only a rollback of the whole batch brings the count back to two.
    EXPECT_FALSE(store.add_new({c, broken}));
    EXPECT_EQ(store.entries().size(), 2u);
    EXPECT_TRUE(log.contains("UNIQUE constraint failed")) << (log.texts().empty() ? "" : log.texts()[0]);
}

TEST(SqliteJournalStore, AFailedWriteNamesItsOwnCauseNotTheRollbacks) {
    TempFolder dir;
    const std::string path = dir.file("journal.sqlite3");
    // A journal that says it is up to date but lost its tables.
    OtherConnection(path).exec(
        ("PRAGMA user_version = " + std::to_string(SqliteJournalStore::schema_version())).c_str());
    SqliteJournalStore store(path);
    // Opening succeeds because the version matches and no migration runs; the missing tables are
    // noticed only when a call uses them.
    ASSERT_TRUE(store.is_available());
    rt::LogCapture log;
    EXPECT_FALSE(store.add(reading(3, 0, {1})));
    EXPECT_FALSE(store.set_note(1, "x"));
    EXPECT_FALSE(store.remove(1));
    EXPECT_FALSE(store.clear());
    // One line for each of the four failed calls.
    ASSERT_EQ(log.texts().size(), 4u);
    // A rollback replaces the connection's last error, so the cause has to be fetched before it
    // runs. Fetched afterwards, the text would be SQLite's "not an error", or a complaint that no
    // transaction is active.
    for (const std::string& line : log.texts()) {
        EXPECT_NE(line.find("no such table"), std::string::npos) << line;
        EXPECT_EQ(line.find("not an error"), std::string::npos) << line;
        EXPECT_EQ(line.find("no transaction is active"), std::string::npos) << line;
    }
}

TEST(SqliteJournalStore, ADanglingSymlinkIsCalledWhatItIs) {
    TempFolder dir;
    const std::string path = dir.file("journal.sqlite3");
    // The link's target lies in a folder that does not exist, so SQLite cannot create the file
    // behind it.
    fs::create_symlink(dir.file("gone/elsewhere.sqlite3"), path);
    rt::LogCapture log;
    SqliteJournalStore store(path);
    EXPECT_FALSE(store.is_available());
    ASSERT_EQ(log.texts().size(), 1u);
    EXPECT_TRUE(log.contains("symbolic link")) << log.texts()[0];
    EXPECT_TRUE(log.contains("does not exist")) << log.texts()[0];
    EXPECT_FALSE(log.contains("read-only"));
    EXPECT_TRUE(fs::is_symlink(path));
    // Missing folders are made for a plain path, as the first test shows, but not for the place a
    // link points to.
    EXPECT_FALSE(fs::exists(dir.file("gone")));
}

TEST(SqliteJournalStore, ADamagedJournalGoesAsideWithItsLogFilesAndTheNewOneNeverReplaysThem) {
    TempFolder dir;
    const std::string path = dir.file("journal.sqlite3");
    // Declared outside the block because the copies are needed after the connections in it have
    // closed.
    std::string wal, shm;
    {
        SqliteJournalStore store(path);
        // 200 readings of ten cards give 2000 card rows, which spread the file over many pages, so
        // that a page in its middle can be lost while the log holds other ones.
        for (int k = 0; k < 200; ++k) ASSERT_TRUE(store.add(reading(0, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9})));
        OtherConnection reader(path);  // holds the log open, so it is not folded into the file at close
        ASSERT_EQ(reader.exec("PRAGMA wal_checkpoint(TRUNCATE)"), SQLITE_OK);
        ASSERT_TRUE(store.add(reading(3, 0, {5})));  // the log holds this reading
        // Copied while the connections are open: SQLite folds the log into the file and deletes it
        // when the last connection closes. The copies are written back further down.
        wal = read_all(path + "-wal");
        shm = read_all(path + "-shm");
    }
    // With an empty log the comparison further down would prove nothing.
    ASSERT_FALSE(wal.empty());
    // A page in the middle of the file is lost (not one the log holds); the log files are still
    // there, as a crash leaves them.
    std::string bytes = read_all(path);
    // Rounds down to the start of a page: a file of 41 pages gives 41 / 2 = 20, so the damage
    // starts at offset 81920 and covers exactly one page.
    const std::size_t page = (bytes.size() / 4096 / 2) * 4096;
    for (std::size_t i = page; i < page + 4096; ++i) bytes[i] = static_cast<char>(0x5c ^ (i * 11));
    write_all(path, bytes);
    write_all(path + "-wal", wal);
    write_all(path + "-shm", shm);
    write_all(path + ".bad", "an earlier damaged journal");

    rt::LogCapture log;
    SqliteJournalStore store(path);
    ASSERT_TRUE(store.is_available());
    EXPECT_EQ(store.kept_aside(), path + ".2.bad");
    // Compared inside EXPECT_TRUE, so a mismatch does not print two long binary strings.
    EXPECT_TRUE(read_all(path + ".2.bad-wal") == wal);  // the log as it was, never folded into the copy
    EXPECT_TRUE(fs::exists(path + ".2.bad-shm"));       // its index (SQLite rewrites it as it reads)
    EXPECT_EQ(read_all(path + ".bad"), "an earlier damaged journal");
    // A log left under the old name could be replayed into the new file; here the new journal
    // starts with nothing.
    EXPECT_TRUE(store.entries().empty());
    ASSERT_TRUE(store.add(reading(1, 1, {7, 8, 9})));
    EXPECT_EQ(store.entries().size(), 1u);
}

TEST(SqliteJournalStore, AJournalThatOpensButFailsItsIntegrityCheckIsSetAside) {
    TempFolder dir;
    const std::string path = dir.file("journal.sqlite3");
    {
        SqliteJournalStore store(path);
        for (int k = 0; k < 200; ++k) ASSERT_TRUE(store.add(reading(0, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9})));
        OtherConnection(path).exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    // Garbage over the last page (a leaf of the cards' table); the first page and the schema stay.
    std::string bytes = read_all(path);
    // Makes sure the last page lies far from the first ones, so that the damage leaves the header
    // and the schema alone.
    ASSERT_GT(bytes.size(), 16u * 4096);
    for (std::size_t i = bytes.size() - 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xa5 ^ (i * 13));
    write_all(path, bytes);
    // Shows that the file still opens and answers with the right version, so the damage can only
    // be found by checking the contents.
    EXPECT_EQ(OtherConnection(path).number("PRAGMA user_version"), SqliteJournalStore::schema_version());

    rt::LogCapture log;
    SqliteJournalStore store(path);
    ASSERT_TRUE(store.is_available());
    // No earlier ".bad" exists in this folder, so the plain name is used, without a number.
    EXPECT_EQ(store.kept_aside(), path + ".bad");
    EXPECT_EQ(read_all(path + ".bad"), bytes);
    EXPECT_TRUE(store.entries().empty());
    ASSERT_EQ(log.texts().size(), 1u);
    EXPECT_TRUE(log.contains("integrity check")) << log.texts()[0];
}

// Several programs recording into one journal at the same moment, on a new file (they all create
// and migrate it) and on one that exists: every reading of every program is kept.
struct Together {
    const char* name;
    // Decides whether a journal with one reading exists before the programs start, or whether they
    // all race to create it.
    bool existing;
};

class SqliteJournalTogether : public testing::TestWithParam<Together> {};

TEST_P(SqliteJournalTogether, EveryProgramRecordsEveryReading) {
    constexpr int programs = 4;
    constexpr int each = 25;
    TempFolder dir;
    const std::string path = dir.file("journal.sqlite3");
    if (GetParam().existing) {
        // The temporary store closes at the end of this statement, before any fork: an SQLite
        // connection must not be carried into a child process.
        ASSERT_TRUE(SqliteJournalStore(path).add(reading(3, 0, {1})));
    }
    // A starting gate: nothing is ever written to the pipe, and its closing lets the children go.
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> children;
    for (int p = 0; p < programs; ++p) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Each child inherits a copy of the write end. Unless it closes that copy, its own
            // read below would never see the end of the pipe.
            close(start[1]);
            char go;
            if (read(start[0], &go, 1) != 0) _exit(9);  // all start when the pipe closes
            SqliteJournalStore store(path);
            if (!store.is_available()) _exit(3);
            for (int k = 0; k < each; ++k) {
                if (!store.add(reading(1, p % 3, {p, k, 77}))) _exit(4);
            }
            // Leaves at once without running destructors. Otherwise the child's copy of the
            // TempFolder would delete the folder while the other programs still use it.
            _exit(0);
        }
        children.push_back(child);
    }
    close(start[0]);
    // The last write end closes here, which ends the read in every waiting child.
    close(start[1]);
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        // The raw wait status is printed, not the exit code: on Linux, exit code 3 shows as 768 (3
        // * 256).
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a program stopped with " << status;
    }
    SqliteJournalStore store(path);
    // 4 programs with 25 readings each make 100, or 101 when the journal already held one.
    EXPECT_EQ(store.entries().size(), static_cast<std::size_t>(programs * each + (GetParam().existing ? 1 : 0)));
    EXPECT_TRUE(store.kept_aside().empty());
}

INSTANTIATE_TEST_SUITE_P(Files, SqliteJournalTogether,
                         testing::Values(Together{"NewFile", false}, Together{"ExistingFile", true}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// The journal as the desktop opens it: only when first used. Until then no file exists; the
// first finished reading makes it and is kept; the store is made once for the whole run.
TEST(LazyJournalStore, TheFirstReadingOpensTheFileAndIsKept) {
    TempFolder dir;
    const std::string path = dir.file("data/journal.sqlite3");
    int opens = 0;
    {
        // The opener refers to opens and path by reference, so both are declared outside the block
        // and outlive the store.
        platform::LazyJournalStore store([&] {
            ++opens;
            return std::make_unique<SqliteJournalStore>(path);
        });
        EXPECT_FALSE(store.is_opened());
        EXPECT_FALSE(fs::exists(path));
        auto id = store.add(reading(0, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        ASSERT_TRUE(id);
        EXPECT_TRUE(store.is_opened());
        EXPECT_TRUE(fs::exists(path));
        ASSERT_TRUE(store.add(reading(3, 0, {42})));
        EXPECT_EQ(store.entries().size(), 2u);
        EXPECT_TRUE(store.is_available());
    }
    EXPECT_EQ(opens, 1);
    SqliteJournalStore again(path);
    ASSERT_EQ(again.entries().size(), 2u);
    // The oldest entry comes last, so this is the reading of ten cards that caused the file to be
    // made.
    EXPECT_EQ(again.entries().back().cards.size(), 10u);
}

// A journal that cannot be opened leaves the run without one: every call reports failure, none
// throws, the reason is logged, and opening is not tried again at every call.
TEST(LazyJournalStore, AJournalThatCannotOpenLeavesTheRunWithoutOne) {
    TempFolder dir;
    fs::create_directories(dir.file("a_folder"));
    // Three ways to fail: the opener returns nothing, it throws, or it returns a store that exists
    // but is not available. Callers must see the same result for all of them.
    const std::vector<std::pair<std::string, platform::LazyJournalStore::Opener>> failures = {
        {"no store", [] { return std::unique_ptr<platform::JournalStore>(); }},
        {"throws", []() -> std::unique_ptr<platform::JournalStore> { throw std::runtime_error("no room"); }},
        {"a folder in the file's place", [&] { return std::make_unique<SqliteJournalStore>(dir.file("a_folder")); }},
    };
    for (const auto& [what, open] : failures) {
        rt::LogCapture log;
        int opens = 0;
        // The copy in the capture is needed because C++17 does not let a lambda capture a
        // structured binding by its name.
        platform::LazyJournalStore store([&opens, open = open] {
            ++opens;
            return open();
        });
        EXPECT_FALSE(store.add(reading(2, 1, {5}))) << what;
        EXPECT_FALSE(store.is_available()) << what;
        EXPECT_TRUE(store.entries().empty()) << what;
        EXPECT_FALSE(store.set_note(1, "note")) << what;
        EXPECT_FALSE(store.add_new({reading(1, 0, {1, 2, 3})})) << what;
        EXPECT_FALSE(store.remove(1)) << what;
        EXPECT_FALSE(store.clear()) << what;
        // Seven calls were made on the store, but the opener ran once: a failed opening is
        // remembered just like a successful one.
        EXPECT_EQ(opens, 1) << what;
        EXPECT_FALSE(log.texts().empty()) << what;
    }
}
