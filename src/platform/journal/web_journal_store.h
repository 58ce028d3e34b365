#pragma once
// The journal of a page: the entries live in the browser's IndexedDB, one record per reading.
//
// The page opens the database and reads every record before the module starts (web/page/pre.js),
// so the store answers at once from its copy in memory; each change is written through as one
// IndexedDB transaction (a reading's record, whole, or nothing), which the browser finishes on
// its own after the call returns. The page also asks for persistent storage; `keeping()` says
// what the browser granted: lasting storage, storage it may clear (no grant: a private window,
// or a browser short of room), or none at all (no IndexedDB: the entries last for this visit).
// Under node, or a page without the loader, the store keeps the visit's entries only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/journal/journal_store.h"

namespace platform {

class WebJournalStore : public JournalStore {
public:
    /// Takes what the page read before the module started.
    WebJournalStore();
    /// For tests: the loader's answer as its JSON text
    /// (`{"kept": "lasting"|"may_clear"|"visit", "records": [{"id": N, "entry": {...}}]}`).
    explicit WebJournalStore(const std::string& loaded_json, bool write_through = false);

    bool is_available() const override { return true; }
    JournalKeeping keeping() const override;
    std::optional<std::int64_t> add(const JournalEntry& entry) override;
    bool set_note(std::int64_t id, const std::string& note) override;
    std::vector<JournalEntry> entries() const override;
    bool remove(std::int64_t id) override;
    bool clear() override;

    /// One entry as the record the page stores, and back (nothing for a record it cannot read).
    static std::string to_record(const JournalEntry& entry);
    static std::optional<JournalEntry> from_record(std::int64_t id, const std::string& json);

private:
    void load(const std::string& loaded_json);
    std::vector<JournalEntry> entries_;  // oldest first
    std::int64_t next_id_ = 1;
    JournalKeeping keeping_ = JournalKeeping::visit;
    bool write_through_ = false;
};

}  // namespace platform
