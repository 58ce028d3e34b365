// The statistics of a fixed journal (tests/journal/data/known_journal.json, six readings over
// three months) against figures counted by hand from that file.

#include "journal/journal_stats.h"

#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "journal/journal_export.h"
#include "platform/device/device_services.h"

namespace {

std::vector<platform::JournalEntry> known_journal() {
    std::ifstream in(std::string(ORVANTHE_TEST_DATA_DIR) + "/known_journal.json");
    std::string text{std::istreambuf_iterator<char>(in), {}};
    game::ImportFile file = game::journal_from_json(text);
    EXPECT_EQ(file.problem, game::ImportProblem::none) << file.detail;
    return file.entries;
}

struct Period {
    const char* name;
    int days;  // 0: all time
    int readings, cards;
    std::array<int, 4> per_spread;
    int major;
    std::array<int, 4> suits;
    std::vector<std::pair<int, int>> most_drawn;
    int yes, no, maybe;
};

// Counted from the file: the cross of 1 October holds The Fool, Death, Temperance and the Devil
// among its ten; the Fool also comes in the love reading of 20 December and the day card of the
// 10th; the yes/no readings drew The World (maybe, 23rd), Death (yes, 22nd) and Four of Wands
// (no, 1st).
const Period kPeriods[] = {
    {"AllTime", 0, 6, 17, {1, 1, 3, 1}, 8, {3, 4, 1, 1}, {{56, 3}, {14, 2}, {15, 2}, {69, 2}, {0, 1}}, 1, 1, 1},
    {"Last30Days", 30, 5, 7, {0, 1, 3, 1}, 4, {1, 2, 0, 0}, {{56, 2}, {3, 1}, {14, 1}, {15, 1}, {69, 1}}, 1, 1, 1},
    {"Last7Days", 7, 3, 5, {0, 1, 2, 0}, 3, {0, 2, 0, 0}, {{14, 1}, {15, 1}, {56, 1}, {69, 1}, {77, 1}}, 1, 0, 1},
};

class KnownJournal : public testing::TestWithParam<Period> {};

TEST_P(KnownJournal, MatchesTheFiguresCountedByHand) {
    const Period& p = GetParam();
    std::optional<std::time_t> since;
    if (p.days) since = *platform::parse_local_time("2026-12-23T10:00:00") - p.days * 24 * 3600;
    game::JournalStats s = game::journal_stats(known_journal(), since);
    EXPECT_EQ(s.readings, p.readings);
    EXPECT_EQ(s.cards, p.cards);
    EXPECT_EQ(s.per_spread, p.per_spread);
    EXPECT_EQ(s.major, p.major);
    EXPECT_EQ(s.suits, p.suits);
    EXPECT_EQ(s.most_drawn, p.most_drawn);
    EXPECT_EQ(s.yes, p.yes);
    EXPECT_EQ(s.no, p.no);
    EXPECT_EQ(s.maybe, p.maybe);
}

INSTANTIATE_TEST_SUITE_P(Periods, KnownJournal, testing::ValuesIn(kPeriods),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(JournalStats, AllTimeMajorShareAgainstChance) {
    game::JournalStats s = game::journal_stats(known_journal(), std::nullopt);
    EXPECT_NEAR(s.major_share(), 8.0 / 17.0, 1e-12);
    EXPECT_NEAR(game::major_share_by_chance, 0.2821, 1e-4);
    EXPECT_EQ(game::journal_stats({}, std::nullopt).major_share(), 0.0);
}

}  // namespace
