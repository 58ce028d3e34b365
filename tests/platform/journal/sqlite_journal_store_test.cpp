// The SQLite journal on real files in a temporary folder: what is written comes back, schema
// versions are migrated or refused, and a damaged, locked or unwritable file is reported once
// and never made worse.

#include "platform/journal/sqlite_journal_store.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include "runtime/core/log.h"

namespace fs = std::filesystem;
using platform::JournalEntry;
using platform::SqliteJournalStore;

namespace {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "journal_test_XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, ec);
        fs::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (fs::path(path_) / name).string(); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void write_all(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A second connection of our own, as another program would hold the file.
class OtherConnection {
public:
    explicit OtherConnection(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
    ~OtherConnection() { sqlite3_close(db_); }
    int exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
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
            auto id = store.add(e);
            ASSERT_TRUE(id);
            e.id = *id;
        }
    }
    SqliteJournalStore again(path);
    ASSERT_TRUE(again.is_available());
    std::vector<JournalEntry> read = again.entries();
    ASSERT_EQ(read.size(), written.size());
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
        ASSERT_EQ(c.exec("CREATE TABLE notes(x); INSERT INTO notes VALUES (1)"), SQLITE_OK);
    }
    {
        SqliteJournalStore store(older);
        ASSERT_TRUE(store.is_available());
        EXPECT_TRUE(store.add(reading(3, 0, {10})));
    }
    OtherConnection after(older);
    EXPECT_EQ(after.number("PRAGMA user_version"), SqliteJournalStore::schema_version());
    EXPECT_EQ(after.number("SELECT count(*) FROM notes"), 1);

    const std::string newer = dir.file("newer.sqlite3");
    OtherConnection(newer).exec("PRAGMA user_version = 99");
    rt::LogCapture log;
    SqliteJournalStore store(newer);
    EXPECT_FALSE(store.is_available());
    EXPECT_FALSE(store.add(reading(3, 0, {10})));
    EXPECT_TRUE(log.contains("newer version"));
    EXPECT_EQ(OtherConnection(newer).number("PRAGMA user_version"), 99);
}

struct DamagedFile {
    const char* name;
    // Turns a journal holding one reading into a damaged file.
    void (*damage)(const std::string& path);
};

const DamagedFile kDamagedFiles[] = {
    {"Garbage", [](const std::string& p) { write_all(p, std::string(4096, '\x5a') + "not a database"); }},
    {"Truncated", [](const std::string& p) { fs::resize_file(p, 1000); }},
    {"OverwrittenPages",
     [](const std::string& p) {
         std::string bytes = read_all(p);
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
    write_all(path + ".bad", "an older damaged journal");

    rt::LogCapture log;
    SqliteJournalStore store(path);
    EXPECT_EQ(store.kept_aside(), path + ".2.bad");
    EXPECT_EQ(read_all(path + ".2.bad"), damaged);
    EXPECT_EQ(read_all(path + ".bad"), "an older damaged journal");
    ASSERT_TRUE(store.is_available());
    EXPECT_TRUE(store.entries().empty());
    EXPECT_TRUE(store.add(reading(3, 2, {40})));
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
    ASSERT_EQ(holder.exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM readings"), SQLITE_OK);

    rt::LogCapture log;
    SqliteJournalStore store(path);
    EXPECT_FALSE(store.is_available());
    EXPECT_TRUE(store.entries().empty());
    ASSERT_EQ(log.texts().size(), 1u);
    EXPECT_TRUE(log.contains("locked by another program"));
    EXPECT_FALSE(fs::exists(path + ".bad"));
    holder.exec("COMMIT");
    EXPECT_EQ(holder.number("SELECT count(*) FROM readings"), 1);
}

TEST(SqliteJournalStore, AWriteWhileAnotherProgramWritesFailsAloneAndTheNextOneWorks) {
    TempFolder dir;
    const std::string path = dir.file("journal.sqlite3");
    SqliteJournalStore store(path);
    ASSERT_TRUE(store.is_available());
    OtherConnection writer(path);
    ASSERT_EQ(writer.exec("BEGIN IMMEDIATE"), SQLITE_OK);
    rt::LogCapture log;
    EXPECT_FALSE(store.add(reading(1, 1, {1, 2, 3})));
    EXPECT_TRUE(log.contains("was not recorded"));
    writer.exec("COMMIT");
    EXPECT_TRUE(store.add(reading(1, 1, {1, 2, 3})));
    ASSERT_EQ(store.entries().size(), 1u);
    EXPECT_EQ(store.entries()[0].cards.size(), 3u);
}

TEST(SqliteJournalStore, AnUnwritableFolderOrFileIsReported) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes through permissions; the flow test covers this as another user";
    TempFolder dir;
    const std::string existing = dir.file("journal.sqlite3");
    { SqliteJournalStore(existing).add(reading(3, 0, {1})); }
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    for (const std::string& path : {existing, dir.file("new.sqlite3")}) {
        rt::LogCapture log;
        SqliteJournalStore store(path);
        EXPECT_FALSE(store.is_available()) << path;
        EXPECT_EQ(log.texts().size(), 1u) << path;
    }
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_EQ(SqliteJournalStore(existing).entries().size(), 1u);
}
