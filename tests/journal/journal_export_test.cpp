// The journal as a JSON file and back: an export imported into an empty journal gives the same
// readings and notes, a second import adds nothing, and a file that is not a whole export of
// ours changes nothing.

#include "journal/journal_export.h"

#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using game::ImportProblem;

// Reads the whole file through stream iterators. A file that cannot be opened gives an empty
// string, so it shows up as a failed assertion on the six added entries and not as an error here.
std::string known_text() {
    std::ifstream in(std::string(ORVANTHE_TEST_DATA_DIR) + "/known_journal.json");
    return {std::istreambuf_iterator<char>(in), {}};
}

// The entries without their store-given ids, for comparing two journals.
std::vector<platform::JournalEntry> without_ids(std::vector<platform::JournalEntry> entries) {
    // The vector is a copy, so zeroing the ids leaves the caller's store alone. Two stores may
    // number the same readings differently, which would make equal journals compare unequal.
    for (auto& e : entries) e.id = 0;
    return entries;
}

TEST(JournalExport, ExportThenImportIntoAnEmptyJournalGivesTheSameReadingsAndNotesOnce) {
    platform::MemoryJournalStore first;
    ASSERT_EQ(game::import_into(first, known_text()).added, 6u);
    // The note carries a line break, accents and guillemets, so the round trip also covers JSON
    // escaping and UTF-8 text.
    ASSERT_TRUE(first.set_note(first.entries().back().id, "Première note\n« entre guillemets »"));
    const std::string exported = game::journal_to_json(first.entries());

    platform::MemoryJournalStore second;
    game::ImportOutcome once = game::import_into(second, exported);
    EXPECT_EQ(once.problem, ImportProblem::none) << once.detail;
    EXPECT_EQ(once.added, 6u);
    EXPECT_EQ(without_ids(second.entries()), without_ids(first.entries()));
    EXPECT_EQ(second.entries().back().note, "Première note\n« entre guillemets »");

    // The same text goes into the same store again: the six readings are counted under already,
    // and the size check below shows that no duplicates came in.
    game::ImportOutcome twice = game::import_into(second, exported);
    EXPECT_EQ(twice.added, 0u);
    EXPECT_EQ(twice.already, 6u);
    EXPECT_EQ(second.entries().size(), 6u);
    // And the file says what it is.
    nlohmann::json j = nlohmann::json::parse(exported);
    EXPECT_EQ(j["format"], "orvanthe-journal");
    EXPECT_EQ(j["version"], game::journal_export_version);
    // size() of a JSON object counts its keys, so an extra field such as the store's id would fail
    // here too.
    EXPECT_EQ(j["readings"][0].size(), 6u);  // uid, time, spread, pile, note, cards
}

struct BadFile {
    const char* name;
    // A plain function pointer, so the lambdas in the table can capture nothing and get the good
    // export as their argument.
    std::string (*make)(const std::string& good);
    ImportProblem problem;
};

// Parses, changes and dumps the good export. The result is still valid JSON, so a refusal has to
// come from its content and not from its syntax.
std::string edited(const std::string& good, void (*edit)(nlohmann::json&)) {
    nlohmann::json j = nlohmann::json::parse(good);
    edit(j);
    return j.dump();
}

// The Binary case passes its length of 16 because its bytes include zeros, at which a plain C
// string would end.
const BadFile kBadFiles[] = {
    {"Truncated", [](const std::string& g) { return g.substr(0, g.size() / 2); }, ImportProblem::not_json},
    {"Empty", [](const std::string&) { return std::string(); }, ImportProblem::not_json},
    {"Binary", [](const std::string&) { return std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16); },
     ImportProblem::not_json},
    {"OtherJson", [](const std::string&) { return std::string(R"({"name": "shopping", "items": [1, 2]})"); },
     ImportProblem::foreign},
    {"AList", [](const std::string&) { return std::string("[]"); }, ImportProblem::foreign},
    {"NewerVersion", [](const std::string& g) { return edited(g, [](nlohmann::json& j) { j["version"] = 2; }); },
     ImportProblem::newer},
    {"NoVersion", [](const std::string& g) { return edited(g, [](nlohmann::json& j) { j.erase("version"); }); },
     ImportProblem::foreign},
    {"CardOutsideTheDeck",
     [](const std::string& g) {
         // Faces run from 0 to 77, so 78 is the first number past the deck.
         return edited(g, [](nlohmann::json& j) { j["readings"][3]["cards"][0]["face"] = 78; });
     },
     ImportProblem::damaged},
    {"CardsOfAnotherSpread",
     [](const std::string& g) { return edited(g, [](nlohmann::json& j) { j["readings"][2]["spread"] = 0; }); },
     ImportProblem::damaged},
    {"NoIdentity",
     [](const std::string& g) { return edited(g, [](nlohmann::json& j) { j["readings"][5].erase("uid"); }); },
     ImportProblem::damaged},
    {"ImpossibleDate",
     [](const std::string& g) {
         // The text has the right shape, but February has no day 30, so checking the format alone
         // would let it through.
         return edited(g, [](nlohmann::json& j) { j["readings"][0]["time"] = "2026-02-30T10:00:00"; });
     },
     ImportProblem::damaged},
    {"NoteTooLong",
     [](const std::string& g) {
         return edited(g, [](nlohmann::json& j) { j["readings"][1]["note"] = std::string(5000, 'n'); });
     },
     ImportProblem::damaged},
};

class RefusedFiles : public testing::TestWithParam<BadFile> {};

TEST_P(RefusedFiles, ChangeNothingAndSayWhy) {
    platform::MemoryJournalStore store;
    platform::JournalEntry mine;
    mine.local_time = "2026-12-24T20:00:00";
    mine.spread = 3;
    mine.cards = {{0, 40, ""}};
    mine.note = "kept";
    // The store starts with a reading of its own, so an import that wipes or replaces entries is
    // noticed as well as one that adds some.
    ASSERT_TRUE(store.add(mine));
    const auto before = store.entries();

    game::ImportOutcome r = game::import_into(store, GetParam().make(known_text()));
    EXPECT_EQ(r.problem, GetParam().problem) << r.detail;
    EXPECT_EQ(r.added, 0u);
    // Ids are compared here too, unlike in the round trip: the entry must be untouched and not
    // merely equal in content.
    EXPECT_EQ(store.entries(), before);
    EXPECT_STRNE(game::import_problem_key(r.problem), "");
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedFiles, testing::ValuesIn(kBadFiles),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
