#include "platform/journal/journal_store.h"

#include <algorithm>

namespace platform {

std::optional<std::int64_t> MemoryJournalStore::add(const JournalEntry& entry) {
    JournalEntry stored = entry;
    stored.id = next_id_++;
    entries_.push_back(std::move(stored));
    return entries_.back().id;
}

std::vector<JournalEntry> MemoryJournalStore::entries() const { return {entries_.rbegin(), entries_.rend()}; }

bool MemoryJournalStore::remove(std::int64_t id) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const JournalEntry& e) { return e.id == id; });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
}

bool MemoryJournalStore::clear() {
    entries_.clear();
    return true;
}

}  // namespace platform
