/*
 * Tallies entries in one pass, then turns the count per face into a ranked, shortened list. The
 * time and range checks run before any counter moves, so a skipped entry or card leaves no partial
 * trace and major plus the four suits add up to cards.
 */
#include "journal/journal_stats.h"

#include <algorithm>
#include <map>

#include "platform/device/device_services.h"

namespace game {

JournalStats journal_stats(const std::vector<platform::JournalEntry>& entries, std::optional<std::time_t> since,
                           std::size_t top) {
    JournalStats s;
    std::map<int, int> times;
    for (const platform::JournalEntry& e : entries) {
        if (since) {
            std::optional<std::time_t> when = platform::parse_local_time(e.local_time);
            if (!when || *when < *since) continue;
        }
        if (e.spread < 0 || e.spread > 3) continue;
        ++s.readings;
        ++s.per_spread[static_cast<std::size_t>(e.spread)];
        for (const platform::JournalCard& c : e.cards) {
            if (c.face < 0 || c.face > 77) continue;
            ++s.cards;
            ++times[c.face];
            if (c.face >= 56) {
                ++s.major;
            } else {
                // The checks above leave 0..55 here, so the index stays within 0..3: face 30 gives
                // 2.
                ++s.suits[static_cast<std::size_t>(c.face / 14)];
            }
            if (e.spread == 2) {
                if (c.answer == "1") ++s.yes;
                if (c.answer == "0") ++s.no;
                if (c.answer == "-1") ++s.maybe;
            }
        }
    }
    for (auto [face, n] : times) s.most_drawn.emplace_back(face, n);
    // The map yields faces in ascending order and a stable sort keeps that order among equal
    // counts.
    std::stable_sort(s.most_drawn.begin(), s.most_drawn.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    if (s.most_drawn.size() > top) s.most_drawn.resize(top);
    return s;
}

}  // namespace game
