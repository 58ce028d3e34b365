#pragma once
// What the cards have been saying: counts over the readings of a period, as the statistics
// screen shows them.

#include <array>
#include <ctime>
#include <optional>
#include <utility>
#include <vector>

#include "platform/journal/journal_store.h"

namespace game {

struct JournalStats {
    int readings = 0;
    int cards = 0;
    std::array<int, 4> per_spread{};  // cross, love, yes/no, day
    int major = 0;                    // cards of the major arcana (faces 56..77)
    std::array<int, 4> suits{};       // wands, cups, swords, pentacles (faces 0..55, 14 each)
    /// The cards drawn most often: (face, times), most first, then by face; at most `top` of them.
    std::vector<std::pair<int, int>> most_drawn;
    int yes = 0, no = 0, maybe = 0;  // the answers of yes/no readings

    /// The major arcana's share of the cards, 0..1 (0 without cards).
    double major_share() const { return cards ? static_cast<double>(major) / cards : 0.0; }
};

/// The share the major arcana would have by chance: 22 of 78 cards.
constexpr double major_share_by_chance = 22.0 / 78.0;

/// Counts over the entries whose local time is at or after `since` (every entry without it).
/// Entries whose time does not parse count only for "all time".
JournalStats journal_stats(const std::vector<platform::JournalEntry>& entries, std::optional<std::time_t> since,
                           std::size_t top = 5);

}  // namespace game
