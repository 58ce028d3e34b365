#pragma once
// The journal: every reading that reached its last card, newest first. Opening an entry shows its
// cards laid out as in their spread, with the texts of the selected position in the current
// language (read from the card-text files, so a language change shows the same reading in the
// new language). An entry can be copied to the clipboard as plain text or deleted, and the whole
// journal cleared, each deletion after a confirmation.
//
// The table's `reading_ended` hook sends "record_reading" here; the entry is built from the table
// (spread, pile, the spread's cards by face index, the yes/no answer) and the device's clock, and
// written to the `platform::JournalStore` service. Without a usable store the readings go on and
// the journal shows as empty.
//
// Keys: up/down choose an entry, Enter opens it; on an entry, left/right choose a position.
// Escape goes back a step (a confirmation counts as "no"). The list scrolls with the wheel,
// drag and keys when there are more entries than rows.

#include <optional>
#include <string>
#include <vector>

#include "journal/overlay_screen.h"
#include "platform/journal/journal_store.h"

namespace game {

class JournalScreen : public OverlayScreen {
public:
    static void describe(rt::ComponentSchema<JournalScreen>& s);

    rt::SceneObject* title = nullptr;
    /// The list view: its parent, its rows (image + button) with two texts each, a frame on the
    /// selected row, the note shown when the journal is empty, the clear control's label.
    rt::SceneObject* list = nullptr;
    std::vector<rt::SceneObject*> rows;
    std::vector<rt::SceneObject*> row_when;
    std::vector<rt::SceneObject*> row_what;
    rt::SceneObject* row_selection = nullptr;
    rt::SceneObject* empty_note = nullptr;
    rt::SceneObject* clear_control = nullptr;  // hidden while the journal is empty
    rt::SceneObject* clear_label = nullptr;
    /// The entry view: its parent and heading, one card slot per position (image + button), a
    /// frame on the selected slot and the selected position's texts.
    rt::SceneObject* entry = nullptr;
    rt::SceneObject* entry_heading = nullptr;
    std::vector<rt::SceneObject*> slots;
    rt::SceneObject* slot_selection = nullptr;
    rt::SceneObject* position_title = nullptr;
    rt::SceneObject* position_subtitle = nullptr;
    rt::SceneObject* card_name = nullptr;
    rt::SceneObject* meaning = nullptr;
    rt::SceneObject* copy_label = nullptr;
    rt::SceneObject* delete_label = nullptr;
    /// The confirmation: its parent, its question and the labels of its two controls.
    rt::SceneObject* confirm = nullptr;
    rt::SceneObject* confirm_text = nullptr;
    rt::SceneObject* yes_label = nullptr;
    rt::SceneObject* no_label = nullptr;

    /// Records the reading the table has just finished.
    void record_reading();
    /// Opens the entry shown on row `row` of the list.
    void open_entry(int row);
    /// Shows the texts of spread position `position` of the open entry.
    void show_position(int position);
    void show_list();
    /// Puts the open entry on the clipboard as plain text.
    void copy_entry();
    void ask_delete();
    void ask_clear();
    void confirm_yes();
    void confirm_no();

    void dump_state(nlohmann::json& out) const override;

    /// One JSON object per entry, as the runner's `journal` command prints them.
    static nlohmann::json entry_json(const platform::JournalEntry& entry);
    /// The entry as plain text in the current language (what `copy_entry` copies).
    std::string entry_text(const platform::JournalEntry& entry) const;

private:
    struct PositionTexts {
        std::string title, subtitle, card_name, meaning;
    };
    enum class Pending { none, delete_entry, clear_all };

    const char* home_label_key() const override { return "journal"; }
    void on_open() override;
    void relabel() override;
    void back() override;
    void handle_input() override;

    platform::JournalStore* store() const;
    /// The empty list's note: what the store can keep, in the words of the string table.
    const char* empty_note_key() const;
    void reload();
    void fill_list();
    void fill_entry();
    void select_row(int index);
    PositionTexts position_texts(const platform::JournalEntry& e, int position) const;
    /// "23 December 2026, 10:00" in the device's culture.
    std::string when_text(const std::string& local_time) const;
    std::string spread_name(int spread) const;
    void lay_out_slots(int spread, std::size_t count);

    std::vector<platform::JournalEntry> entries_;  // newest first
    int first_row_ = 0;                            // index of the entry on row 0
    int selected_ = 0;                             // index of the selected entry
    float scroll_carry_ = 0.0f;                    // scrolling not yet a whole row
    std::optional<std::size_t> open_entry_;        // index into entries_
    int position_ = 0;
    Pending pending_ = Pending::none;
};

}  // namespace game
