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
// An entry carries the user's note: "note" opens an editor (a real text box: typing with the
// input method, caret, selection, clipboard, a limit with a counter); Save stores it at once in
// one write, Escape or Cancel leaves the stored note as it was. The note shows in the entry view
// and in the copied text.
//
// The statistics view counts the readings of a period (all time, 30 days, 7 days): readings per
// spread, the major arcana's share against chance, the suits, the cards drawn most often, the
// yes/no answers. Tapping a spread there lists only its readings; tapping a card opens it in the
// deck gallery. An entry's card can also filter the list. The journal (or one entry) exports as
// Markdown or JSON through the device (a file in the documents folder, a download in the
// browser), and a JSON export imports back without doubling readings already there.
//
// A reading that could not be recorded, or a note, delete, clear, export or import that failed,
// is said in one line on screen (`notice`), in the table's language, for a few seconds.
//
// Keys: up/down choose an entry, Enter opens it; on an entry, left/right choose a position.
// Escape goes back a step (a confirmation counts as "no"). The list scrolls with the wheel,
// drag and keys when there are more entries than rows.

#include <optional>
#include <string>
#include <vector>

#include "journal/journal_stats.h"
#include "journal/overlay_screen.h"
#include "journal/text_editor.h"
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
    rt::SceneObject* copy_control = nullptr;
    rt::SceneObject* copy_label = nullptr;
    rt::SceneObject* delete_control = nullptr;
    rt::SceneObject* delete_label = nullptr;
    rt::SceneObject* entry_parchment = nullptr;
    /// The confirmation: its parent, its question and the labels of its two controls.
    rt::SceneObject* confirm = nullptr;
    rt::SceneObject* confirm_dim = nullptr;
    rt::SceneObject* confirm_box = nullptr;
    rt::SceneObject* confirm_text = nullptr;
    rt::SceneObject* yes_control = nullptr;
    rt::SceneObject* no_control = nullptr;
    rt::SceneObject* yes_label = nullptr;
    rt::SceneObject* no_label = nullptr;

    /// The one-line notice over everything (its parent, with its backdrop, and its text).
    rt::SceneObject* notice = nullptr;
    rt::SceneObject* notice_text = nullptr;
    /// The entry view's note and the labels of its note, export and filter controls.
    rt::SceneObject* note_text = nullptr;
    rt::SceneObject* note_label = nullptr;
    rt::SceneObject* entry_export_label = nullptr;
    rt::SceneObject* filter_card_label = nullptr;
    /// The list's other controls: statistics, export, import; and the bar shown while filtered.
    rt::SceneObject* stats_label = nullptr;
    rt::SceneObject* export_label = nullptr;
    rt::SceneObject* import_label = nullptr;
    rt::SceneObject* filter_bar = nullptr;
    rt::SceneObject* filter_text = nullptr;
    rt::SceneObject* show_all_label = nullptr;
    /// The note editor: its parent, title, text box, counter and the labels of its controls.
    rt::SceneObject* editor = nullptr;
    rt::SceneObject* editor_title = nullptr;
    rt::SceneObject* editor_field = nullptr;
    rt::SceneObject* editor_counter = nullptr;
    rt::SceneObject* save_label = nullptr;
    rt::SceneObject* cancel_label = nullptr;
    /// The statistics view.
    rt::SceneObject* stats = nullptr;
    rt::SceneObject* stats_total = nullptr;
    std::vector<rt::SceneObject*> period_buttons;  // image + button each; the chosen one is gold
    std::vector<rt::SceneObject*> period_labels;
    std::vector<rt::SceneObject*> stats_headings;  // spreads, major arcana, suits, most drawn, yes/no
    std::vector<rt::SceneObject*> spread_names;
    std::vector<rt::SceneObject*> spread_bars;
    std::vector<rt::SceneObject*> spread_counts;
    std::vector<rt::SceneObject*> major_ring;  // dots around a circle
    rt::SceneObject* major_value = nullptr;
    rt::SceneObject* major_chance = nullptr;
    std::vector<rt::SceneObject*> suit_names;
    std::vector<rt::SceneObject*> suit_bars;
    std::vector<rt::SceneObject*> suit_counts;
    std::vector<rt::SceneObject*> top_cards;  // image + button each
    std::vector<rt::SceneObject*> top_counts;
    std::vector<rt::SceneObject*> answer_ring;
    rt::SceneObject* answer_legend = nullptr;
    /// The deck screen's object, where a card tapped in the statistics opens.
    rt::SceneObject* deck = nullptr;
    /// The longest bar of the statistics, in canvas units.
    float bar_length = 300.0f;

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

    void edit_note();
    void save_note();
    void cancel_note();
    void show_stats();
    /// 0 all time, 1 the last 30 days, 2 the last 7.
    void stats_period(int period);
    /// The list with only the readings of spread `spread`.
    void stats_spread(int spread);
    /// Opens the card on place `place` of the most drawn in the deck gallery.
    void stats_card(int place);
    /// The list with only the readings that drew the open entry's selected card.
    void filter_by_card();
    void show_all();
    /// Asks for the format, then exports the whole journal (or the open entry).
    void ask_export();
    void ask_export_entry();
    /// Imports the JSON file "journal-import.json" of the documents folder.
    void import_journal();

    /// Shows `text` in the notice line for a few seconds.
    void show_notice(const std::string& text);
    /// The whole journal, or `only` of it, as readable Markdown in the current language.
    std::string journal_markdown(const std::vector<platform::JournalEntry>& only) const;
    /// Imports an export's text; the line the notice shows (what was added, or why nothing was).
    std::string import_text(const std::string& text);
    const TextEditor& note_editor() const { return editor_; }
    void update() override;

    void dump_state(nlohmann::json& out) const override;

    /// One JSON object per entry, as the runner's `journal` command prints them.
    static nlohmann::json entry_json(const platform::JournalEntry& entry);
    /// The entry as plain text in the current language (what `copy_entry` copies).
    std::string entry_text(const platform::JournalEntry& entry) const;

private:
    struct PositionTexts {
        std::string title, subtitle, card_name, meaning;
    };
    enum class Pending { none, delete_entry, clear_all, export_all, export_entry };
    struct Filter {
        int spread = -1;  // -1: any
        int face = -1;    // -1: any
    };

    const char* home_label_key() const override { return "journal"; }
    void on_open() override;
    void relabel() override;
    void back() override;
    void handle_input() override;
    bool back_closes() const override { return pending_ == Pending::none && !open_entry_; }
    rt::SceneObject* heading() const override { return title; }
    void lay_out_content() override;
    /// How many rows the list shows at the window's present height.
    int visible_rows() const { return visible_rows_; }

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
    void fill_stats();
    void fill_editor();
    void edit_keys();
    void close_editor();
    void export_as(bool markdown);
    std::string format(std::string key, const std::vector<std::pair<std::string, std::string>>& values) const;
    std::string note_markup(const std::string& note) const;
    bool shown(const platform::JournalEntry& e) const;

    std::vector<platform::JournalEntry> entries_;  // newest first
    int first_row_ = 0;                            // index of the entry on row 0
    int selected_ = 0;                             // index of the selected entry
    float scroll_carry_ = 0.0f;                    // scrolling not yet a whole row
    std::optional<std::size_t> open_entry_;        // index into entries_
    int position_ = 0;
    Pending pending_ = Pending::none;
    Filter filter_;
    bool editing_ = false;
    TextEditor editor_;
    bool in_stats_ = false;
    int period_ = 0;
    JournalStats stats_now_;
    double notice_until_ = -1.0;
    std::vector<platform::JournalEntry> all_entries_;  // before the filter
    int visible_rows_ = 8;
    glm::vec4 slot_area_{40.0f, 184.0f, 560.0f, 500.0f};  // where the entry's cards are laid out
};

}  // namespace game
