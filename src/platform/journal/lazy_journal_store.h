#pragma once
// A journal opened when it is first needed: the journal screen, the first finished reading, an
// export or an import. Start-up then pays nothing for it (opening a SQLite file creates it, its
// write-ahead log and its shared memory, checks it and may migrate it, all on the main thread).
//
// The store is made once, by the function given, at the first call of any member; a store that
// cannot be made (the function returns nothing or throws) leaves the journal unavailable for the
// run, as an unusable file does, and is not tried again.

#include <functional>
#include <memory>

#include "platform/journal/journal_store.h"

namespace platform {

class LazyJournalStore : public JournalStore {
public:
    using Opener = std::function<std::unique_ptr<JournalStore>()>;
    explicit LazyJournalStore(Opener open) : open_(std::move(open)) {}

    /// True once the store has been made (or its making failed).
    bool is_opened() const { return opened_; }

    JournalKeeping keeping() const override;
    bool is_available() const override;
    std::optional<std::int64_t> add(const JournalEntry& entry) override;
    bool set_note(std::int64_t id, const std::string& note) override;
    std::optional<std::size_t> add_new(const std::vector<JournalEntry>& entries) override;
    std::vector<JournalEntry> entries() const override;
    bool remove(std::int64_t id) override;
    bool clear() override;

private:
    /// The store, made on the first call; null when it could not be made.
    JournalStore* store() const;

    mutable Opener open_;
    mutable std::unique_ptr<JournalStore> store_;
    mutable bool opened_ = false;
};

}  // namespace platform
