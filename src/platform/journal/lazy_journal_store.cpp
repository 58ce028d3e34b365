/*
 * Forwards each journal call to a store made on demand by `store()`, and without one answers with
 * nothing, false or an empty list.
 */
#include "platform/journal/lazy_journal_store.h"

#include <exception>

#include "runtime/core/log.h"

namespace platform {

JournalStore* LazyJournalStore::store() const {
    if (!opened_) {
        // Set before the opener runs, so even an exception not caught below leaves later calls
        // with a null store instead of a second attempt.
        opened_ = true;
        try {
            store_ = open_();
        } catch (const std::exception& e) {
            store_.reset();
            rt::log_error(std::string("[journal] the journal cannot be opened: ") + e.what());
        }
        if (!store_) rt::log_error("[journal] there is no journal for this run");
        open_ = nullptr;  // whatever it holds goes now
    }
    return store_.get();
}

JournalKeeping LazyJournalStore::keeping() const {
    JournalStore* s = store();
    // With no store this still says lasting, so only is_available() tells that nothing is kept.
    return s ? s->keeping() : JournalKeeping::lasting;
}

bool LazyJournalStore::is_available() const {
    JournalStore* s = store();
    // Asking is enough to open the store; is_opened() answers without doing so.
    return s && s->is_available();
}

std::optional<std::int64_t> LazyJournalStore::add(const JournalEntry& entry) {
    JournalStore* s = store();
    return s ? s->add(entry) : std::nullopt;
}

bool LazyJournalStore::set_note(std::int64_t id, const std::string& note) {
    JournalStore* s = store();
    return s && s->set_note(id, note);
}

std::optional<std::size_t> LazyJournalStore::add_new(const std::vector<JournalEntry>& entries) {
    JournalStore* s = store();
    // Forwarded because the inherited default adds entries one by one, which would bypass the
    // store's own single transaction.
    return s ? s->add_new(entries) : std::nullopt;
}

std::vector<JournalEntry> LazyJournalStore::entries() const {
    JournalStore* s = store();
    return s ? s->entries() : std::vector<JournalEntry>{};
}

bool LazyJournalStore::remove(std::int64_t id) {
    JournalStore* s = store();
    return s && s->remove(id);
}

bool LazyJournalStore::clear() {
    JournalStore* s = store();
    return s && s->clear();
}

}  // namespace platform
