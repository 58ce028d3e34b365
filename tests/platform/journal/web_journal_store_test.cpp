// The page's journal store, away from the browser: what the page read before the start becomes
// the entries (newest first, ids going on after the highest), a record that cannot be read is
// left out alone, and a reading's record reads back as the same entry.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/journal/web_journal_store.h"
#include "runtime/core/log.h"

namespace {

using platform::JournalEntry;
using platform::JournalKeeping;
using platform::WebJournalStore;

JournalEntry love_reading() {
    JournalEntry e;
    e.local_time = "2026-12-23T10:00:00";
    e.spread = 1;
    e.pile = 2;
    e.cards = {{0, 5, ""}, {1, 77, ""}, {2, 0, ""}};
    return e;
}

TEST(WebJournalStore, ARecordReadsBackAsTheSameEntry) {
    JournalEntry e = love_reading();
    e.id = 4;
    e.cards[1].answer = "-1";
    e.local_time = "2026-12-23T10:00:00 \xc3\xa9";
    EXPECT_EQ(WebJournalStore::from_record(4, WebJournalStore::to_record(e)), e);
}

TEST(WebJournalStore, TheStoredReadingsComeBackAndNewIdsGoOn) {
    rt::LogCapture log(false);
    const std::string good = WebJournalStore::to_record(love_reading());
    nlohmann::json records = nlohmann::json::array({
        {{"id", 7}, {"entry", good}},
        {{"id", 3}, {"entry", good}},
        {{"id", 9}, {"entry", "{\"time\": 1}"}},  // damaged: left out, the others stay
        {{"id", "x"}, {"entry", good}},
        {{"entry", good}},
    });
    WebJournalStore store(nlohmann::json{{"kept", "may_clear"}, {"records", records}}.dump());
    EXPECT_EQ(store.keeping(), JournalKeeping::may_clear);
    auto entries = store.entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].id, 7);
    EXPECT_EQ(entries[1].id, 3);
    EXPECT_EQ(store.add(love_reading()), 8);
    EXPECT_TRUE(store.remove(3));
    EXPECT_FALSE(store.remove(3));
    EXPECT_EQ(store.entries().size(), 2u);
    EXPECT_TRUE(store.clear());
    EXPECT_TRUE(store.entries().empty());
}

TEST(WebJournalStore, WhatTheBrowserKeepsIsReadAsGiven) {
    rt::LogCapture log(false);
    const std::pair<const char*, JournalKeeping> cases[] = {
        {R"({"kept": "lasting", "records": []})", JournalKeeping::lasting},
        {R"({"kept": "may_clear"})", JournalKeeping::may_clear},
        {R"({"kept": "visit", "records": []})", JournalKeeping::visit},
        {R"(not json)", JournalKeeping::visit},
    };
    for (const auto& [loaded, kept] : cases) {
        WebJournalStore store(loaded);
        EXPECT_EQ(store.keeping(), kept) << loaded;
        EXPECT_TRUE(store.entries().empty()) << loaded;
    }
}

}  // namespace
