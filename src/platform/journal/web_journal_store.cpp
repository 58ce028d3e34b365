/*
 * Keeps the journal as a vector in memory, sorted by id, and mirrors each change to the browser as
 * a record of JSON text. Construction takes the page's records, and load() drops unreadable ones,
 * sorts the rest and sets the next id. After that, reads use the vector alone, while add,
 * set_note, remove and clear change it and hand the same change to write(). A refused or aborted
 * browser write leaves the change in memory. Outside Emscripten builds write() does nothing, so
 * the vector is the whole journal.
 */
#include "platform/journal/web_journal_store.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "runtime/core/log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

namespace {

// What pre.js read before `main`, as JSON text (malloc'ed); "" when the page had no loader.
EM_JS(char*, js_journal_loaded, (), {
    var j = Module.orvantheJournal;
    var text = j ? JSON.stringify({kept : j.kept, records : j.records}) : "";
    if (j) j.records = [];  // handed over once; the module's copy is the one kept up to date
    return stringToNewUTF8(text);
});

// What the browser keeps now: a grant of persistent storage may come after the start.
EM_JS(int, js_journal_kept, (), {
    var j = Module.orvantheJournal;
    return !j || !j.db ? 2 : j.kept == "lasting" ? 0 : 1;
});

// Each change is one readwrite transaction, committed at once (where the browser can be told
// to) and completed by the browser after the call returns; `pending` counts those not yet done.
EM_JS(int, js_journal_write, (int kind, double id, const char* record), {
    var j = Module.orvantheJournal;
    if (!j || !j.db) return 0;
    try {
        // A transaction or request that cannot be started throws here, and the catch turns that
        // into 0 for the C++ side. A failure after the call has returned can only reach onabort.
        var tx = j.db.transaction("readings", "readwrite");
        var store = tx.objectStore("readings");
        // The key travels inside the object, so a put with an id already stored replaces that
        // record; set_note relies on this.
        if (kind == 0) store.put({id : id, entry : UTF8ToString(record)});
        else if (kind == 1) store.delete(id);
        else store.clear();
        // The callbacks run only after control returns to the browser's event loop, so the count
        // goes up before either can lower it. A transaction ends in complete or in abort, not
        // both, so each one is subtracted once.
        j.pending = (j.pending || 0) + 1;
        tx.oncomplete = function() { j.pending -= 1; };
        tx.onabort = function() {
            j.pending -= 1;
            console.warn("[journal] the browser did not keep a change: " + tx.error);
        };
        if (tx.commit) tx.commit();
        return 1;
    } catch (e) {
        console.warn("[journal] the browser refused a change: " + e);
        return 0;
    }
});

}  // namespace
#endif

namespace platform {

namespace {
// The numbers are a contract with js_journal_write, which tests for 0 and 1 and treats anything
// else as a clear.
enum WriteKind { put_record = 0, delete_record = 1, clear_records = 2 };

void write(bool enabled, WriteKind kind, std::int64_t id, const std::string& record) {
#ifdef __EMSCRIPTEN__
    // JavaScript numbers are doubles, so the id crosses as one; whole numbers stay exact up to
    // 2^53.
    if (enabled && !js_journal_write(kind, static_cast<double>(id), record.c_str()))
        rt::log_warning("[journal] a change could not be stored in the browser; it lasts for this visit");
#else
    (void)enabled, (void)kind, (void)id, (void)record;
#endif
}
}  // namespace

WebJournalStore::WebJournalStore() {
#ifdef __EMSCRIPTEN__
    // The text is allocated on the C heap by the JavaScript side and owned here, so it is copied
    // into a string before being freed.
    char* text = js_journal_loaded();
    std::string loaded = text ? text : "";
    std::free(text);
    // Must be set before load(), which may already write records back. Empty text means there was
    // no loader, so nothing is written through and keeping_ stays at visit.
    write_through_ = !loaded.empty();
    if (!loaded.empty()) load(loaded);
#endif
}

JournalKeeping WebJournalStore::keeping() const {
#ifdef __EMSCRIPTEN__
    // The integer from JavaScript is cast directly, so JournalKeeping must number lasting 0,
    // may_clear 1 and visit 2. Asking again on each call picks up a grant made after the start.
    if (write_through_) return static_cast<JournalKeeping>(js_journal_kept());
#endif
    return keeping_;
}

WebJournalStore::WebJournalStore(const std::string& loaded_json, bool write_through) : write_through_(write_through) {
    load(loaded_json);
}

void WebJournalStore::load(const std::string& loaded_json) {
    // With exceptions off, malformed text gives a discarded value, which is not an object and so
    // takes the same way out as a wrong top-level type.
    nlohmann::json j = nlohmann::json::parse(loaded_json, nullptr, /*allow_exceptions=*/false);
    if (!j.is_object()) {
        rt::log_warning("[journal] the page's journal could not be read; it lasts for this visit");
        return;
    }
    const std::string kept = j.value("kept", "visit");
    // Any unknown word counts as visit, the weakest promise.
    keeping_ = kept == "lasting"     ? JournalKeeping::lasting
               : kept == "may_clear" ? JournalKeeping::may_clear
                                     : JournalKeeping::visit;
    int unreadable = 0;
    if (j.contains("records") && j["records"].is_array()) {
        for (const auto& r : j["records"]) {
            const auto* id = r.is_object() && r.contains("id") ? &r["id"] : nullptr;
            const auto* entry = r.is_object() && r.contains("entry") ? &r["entry"] : nullptr;
            std::optional<JournalEntry> e;
            if (id && id->is_number_integer() && entry && entry->is_string())
                e = from_record(id->get<std::int64_t>(), entry->get<std::string>());
            // A bad record is skipped and counted without stopping the load, and it is not deleted
            // from the browser.
            if (!e) {
                ++unreadable;
                continue;
            }
            entries_.push_back(std::move(*e));
        }
    }
    if (unreadable)
        rt::log_warning("[journal] " + std::to_string(unreadable) +
                        " stored reading(s) could not be read and are left out");
    std::sort(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    // Needs the sort above: ids 3, 9, 5 become 3, 5, 9 and the next id is 10. With no entries the
    // next id stays 1.
    if (!entries_.empty()) next_id_ = entries_.back().id + 1;
    // Records kept before readings had identities get one, kept with them from now on.
    for (JournalEntry& e : entries_) {
        if (!e.uid.empty()) continue;
        e.uid = new_reading_uid();
        // Put under the entry's existing id, so the old record is replaced, not doubled.
        write(write_through_, put_record, e.id, to_record(e));
    }
}

// The id is not part of the text; it is stored beside it and handed back to from_record
// separately.
std::string WebJournalStore::to_record(const JournalEntry& entry) {
    nlohmann::json cards = nlohmann::json::array();
    for (const auto& c : entry.cards)
        cards.push_back({{"position", c.position}, {"face", c.face}, {"answer", c.answer}});
    nlohmann::json j = {{"time", entry.local_time}, {"spread", entry.spread}, {"pile", entry.pile},
                        {"cards", cards},           {"note", entry.note},     {"uid", entry.uid}};
    // Invalid UTF-8 in a text would make a strict dump throw; the replace handler writes a
    // replacement character instead.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<JournalEntry> WebJournalStore::from_record(std::int64_t id, const std::string& json) {
    nlohmann::json j = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (!j.is_object() || id <= 0) return std::nullopt;
    // time, spread, pile and cards are required, as are each card's position and face. A missing
    // one, or a field of the wrong type, throws and the whole record is refused, so no half-read
    // entry gets out.
    try {
        JournalEntry e;
        e.id = id;
        e.local_time = j.at("time").get<std::string>();
        e.spread = j.at("spread").get<int>();
        e.pile = j.at("pile").get<int>();
        for (const auto& c : j.at("cards"))
            e.cards.push_back({c.at("position").get<int>(), c.at("face").get<int>(), c.value("answer", "")});
        // Records kept before notes and identities had neither: no note, and a new identity.
        e.note = j.value("note", "");
        e.uid = j.value("uid", "");
        return e;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

// The id in `entry` is ignored. Ids only grow during a run, even after remove or clear, and
// appending the newest id keeps the vector sorted.
std::optional<std::int64_t> WebJournalStore::add(const JournalEntry& entry) {
    JournalEntry stored = entry;
    stored.id = next_id_++;
    if (stored.uid.empty()) stored.uid = new_reading_uid();
    stored.note = cut_utf8(stored.note, max_note_bytes);
    // The record is made before `stored` is moved into the vector, and after the note is cut, so
    // both copies hold the same note.
    write(write_through_, put_record, stored.id, to_record(stored));
    entries_.push_back(std::move(stored));
    return entries_.back().id;
}

// Returns a copy, newest first, by walking the ascending vector backwards.
std::vector<JournalEntry> WebJournalStore::entries() const { return {entries_.rbegin(), entries_.rend()}; }

// An unknown id returns false and writes nothing.
bool WebJournalStore::set_note(std::int64_t id, const std::string& note) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const JournalEntry& e) { return e.id == id; });
    if (it == entries_.end()) return false;
    it->note = cut_utf8(note, max_note_bytes);
    write(write_through_, put_record, id, to_record(*it));  // the whole record, replaced in one put
    return true;
}

// True means the entry was in memory and is gone from there; the browser's outcome is only logged.
bool WebJournalStore::remove(std::int64_t id) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const JournalEntry& e) { return e.id == id; });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    write(write_through_, delete_record, id, {});
    return true;
}

bool WebJournalStore::clear() {
    entries_.clear();
    // The id and the record are placeholders, since a clear uses neither.
    write(write_through_, clear_records, 0, {});
    return true;
}

}  // namespace platform
