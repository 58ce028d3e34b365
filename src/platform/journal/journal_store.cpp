/*
 * Makes reading uids, cuts text to a byte limit, and keeps a journal in memory. Entries are held
 * in the order they were added and handed out newest first. Both add and set_note cut the note
 * before storing it, so no stored note exceeds max_note_bytes.
 */
#include "platform/journal/journal_store.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>

namespace platform {

std::string new_reading_uid() {
    // Straight from the system's source each time (no generator state a forked copy would share).
    std::random_device device;
    auto word = [&] { return (std::uint64_t{device()} << 32) | device(); };
    std::uint64_t hi = word(), lo = word();
    // The low 16 bits of hi print as the third group: 0x7abc becomes 0x4abc. In lo only the top
    // two bits change, so the fourth group starts with 8, 9, a or b.
    hi = (hi & ~std::uint64_t{0xf000}) | 0x4000;                           // version 4
    lo = (lo & ~(std::uint64_t{0xc} << 60)) | (std::uint64_t{0x8} << 60);  // variant 10xx
    char out[40];
    std::snprintf(out, sizeof out, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(hi >> 32),
                  static_cast<unsigned>((hi >> 16) & 0xffff), static_cast<unsigned>(hi & 0xffff),
                  static_cast<unsigned>(lo >> 48), static_cast<unsigned long long>(lo & 0xffffffffffffULL));
    return out;
}

std::string cut_utf8(const std::string& text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    // text[end] is the first byte dropped. Cutting the bytes 61 c3 a9 to 2 finds a9 there, steps
    // back to c3 and keeps only 61.
    std::size_t end = bytes;
    // Step back over continuation bytes (10xxxxxx) to the start of the character cut in two.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) --end;
    return text.substr(0, end);
}

std::optional<std::size_t> JournalStore::add_new(const std::vector<JournalEntry>& entries) {
    std::set<std::string> held;
    for (const JournalEntry& e : this->entries()) held.insert(e.uid);
    std::size_t added = 0;
    for (const JournalEntry& e : entries) {
        // An entry without a uid is always added; one with a uid is skipped even when its twin
        // came earlier in the same list.
        if (!e.uid.empty() && held.count(e.uid)) continue;
        // Nothing is rolled back here: entries added before the failure stay, though no count is
        // returned.
        if (!add(e)) return std::nullopt;
        held.insert(e.uid);
        ++added;
    }
    return added;
}

std::optional<std::int64_t> MemoryJournalStore::add(const JournalEntry& entry) {
    JournalEntry stored = entry;
    // The caller's id is replaced by the store's own.
    stored.id = next_id_++;
    if (stored.uid.empty()) stored.uid = new_reading_uid();
    stored.note = cut_utf8(stored.note, max_note_bytes);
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

bool MemoryJournalStore::set_note(std::int64_t id, const std::string& note) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const JournalEntry& e) { return e.id == id; });
    if (it == entries_.end()) return false;
    it->note = cut_utf8(note, max_note_bytes);
    return true;
}

bool MemoryJournalStore::clear() {
    // next_id_ keeps counting, so an id from before the clear cannot match a later entry.
    entries_.clear();
    return true;
}

}  // namespace platform
