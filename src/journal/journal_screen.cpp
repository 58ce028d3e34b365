/*
 * Keeps, lists, shows, edits, filters, counts, exports and imports the card readings laid on the
 * table. record_reading writes to the journal store; reload copies the store into all_entries_ and
 * the filtered part into entries_, from which the list and the entry view are drawn. The state is
 * one set of members: open_entry_ (an index into entries_), pending_ (the question being asked),
 * editing_ and in_stats_. Because open_entry_ is an index, entries_ may be replaced only when no
 * entry is open. Layout sets visible_rows_ and slot_area_, which the fill methods then use.
 */
#include "journal/journal_screen.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>

#include "cards/carta.h"
#include "journal/deck_screen.h"
#include "journal/journal_export.h"
#include "platform/device/desktop_device.h"
#include "platform/device/device_services.h"
#include "reading/card_texts.h"
#include "reading/principal.h"
#include "reading/spread.h"
#include "runtime/builtin/button.h"
#include "runtime/builtin/image.h"
#include "runtime/builtin/text.h"
#include "runtime/core/log.h"
#include "runtime/engine/engine.h"

namespace game {
namespace {

// The cross has ten places, the most of the layouts below, so ten slot objects are enough for
// every spread; describe demands exactly that many.
constexpr int max_positions = 10;
// Used twice: as the limit passed to journal_stats and as the number of card and count objects the
// scene must supply. Both have to change together, or the most drawn cards and their pictures no
// longer match.
constexpr int top_places = 5;
constexpr double notice_seconds = 5.0;
constexpr std::time_t day_seconds = 24 * 60 * 60;
// The statistics' colours: the table's gold, its night blue for what is empty, and the answers.
constexpr glm::vec4 gold{0.95f, 0.80f, 0.45f, 1.0f};
constexpr glm::vec4 unlit{0.30f, 0.24f, 0.36f, 1.0f};
constexpr glm::vec4 button_colour{0.22f, 0.12f, 0.30f, 0.92f};
constexpr glm::vec4 answer_colours[3] = {
    {0.45f, 0.78f, 0.45f, 1.0f}, {0.86f, 0.36f, 0.30f, 1.0f}, {0.70f, 0.66f, 0.60f, 1.0f}};

// Where each position's card lies in the entry view, by spread (canvas units, top-left), and
// the size of its card. The cross mirrors the table: 1 beside 0, 2 below, 3 left, 4 above,
// 5 right, the staff of four from the bottom up.
struct SlotLayout {
    // Width and height of a card before lay_out_slots scales the whole drawing.
    glm::vec2 size;
    // Indexed by the card's place in the entry. Only the distances between places matter, since
    // lay_out_slots subtracts the top-left corner of the drawing before it scales and moves it.
    std::vector<glm::vec2> places;
};

// The table is built on the first call and lives as long as the program, so the returned reference
// stays valid. Its rows follow the spread numbers stored in entries: a new spread needs a row
// here, or its list of places is empty.
const SlotLayout& slot_layout(int spread) {
    static const SlotLayout layouts[spread_count] = {
        {{64, 110},
         {{170, 330},
          {240, 330},
          {205, 452},
          {70, 330},
          {205, 208},
          {340, 330},
          {470, 520},
          {470, 400},
          {470, 280},
          {470, 160}}},
        {{96, 165}, {{110, 300}, {270, 300}, {430, 300}}},
        {{132, 226}, {{254, 250}}},
        {{132, 226}, {{254, 250}}},
    };
    // The spread number can come from a stored entry, so it is clamped: a number past the end
    // takes the last layout instead of reading outside the table.
    return layouts[std::clamp(spread, 0, spread_count - 1)];
}

// Rectangles are x, y, width, height. An object without an image gives all zeros, so a frame drawn
// round it would be a tiny one at the origin.
glm::vec4 rect_of(const rt::SceneObject* o) {
    if (auto* image = o->get_component<rt::Image>()) return image->rect;
    return {};
}

// Moves the corner out by the frame and grows each side by twice that, so the middle stays put:
// {100, 50, 200, 54} with a frame of 4 becomes {96, 46, 208, 62}.
glm::vec4 framed(glm::vec4 r, float frame) { return {r.x - frame, r.y - frame, r.z + 2 * frame, r.w + 2 * frame}; }

// Whether `text` opens with `word` as a whole word: "No. Algo..." opens with "No", "Nota" does not.
bool opens_with_word(const std::string& text, const std::string& word) {
    // An empty word is refused first, because starts_with would accept it for every text.
    if (word.empty() || !text.starts_with(word)) return false;
    if (text.size() == word.size()) return true;
    // The cast keeps the value in the range isalnum accepts. Bytes from 0x80 up belong to a
    // multi-byte UTF-8 character and count as a continuation of the word, so an accented letter
    // after "No" means a longer word.
    const auto next = static_cast<unsigned char>(text[word.size()]);
    return next < 0x80 && !std::isalnum(next);
}

}  // namespace

// Ties the scene's names to the members. The counts demanded here are what lets the fill methods
// index the vectors without testing their sizes, so a loop bound changed there needs the matching
// count changed here.
void JournalScreen::describe(rt::ComponentSchema<JournalScreen>& s) {
    describe_overlay(s);
    s.field("title", &JournalScreen::title).with_component("text");
    s.field("list", &JournalScreen::list);
    // At least one row is needed: lay_out_content clamps the number of visible rows between 1 and
    // rows.size(), and that range would be invalid for an empty vector.
    s.field("rows", &JournalScreen::rows).at_least(1).with_component("button");
    s.field("row_when", &JournalScreen::row_when).with_component("text");
    s.field("row_what", &JournalScreen::row_what).with_component("text");
    s.field("row_selection", &JournalScreen::row_selection).with_component("image");
    s.field("empty_note", &JournalScreen::empty_note).with_component("text");
    s.field("clear_control", &JournalScreen::clear_control).with_component("button");
    s.field("clear_label", &JournalScreen::clear_label).with_component("text");
    s.field("entry", &JournalScreen::entry);
    s.field("entry_heading", &JournalScreen::entry_heading).with_component("text");
    s.field("slots", &JournalScreen::slots).exactly(max_positions).with_component("image");
    s.field("slot_selection", &JournalScreen::slot_selection).with_component("image");
    s.field("position_title", &JournalScreen::position_title).with_component("text");
    s.field("position_subtitle", &JournalScreen::position_subtitle).with_component("text");
    s.field("card_name", &JournalScreen::card_name).with_component("text");
    s.field("meaning", &JournalScreen::meaning).with_component("text");
    s.field("copy_control", &JournalScreen::copy_control).with_component("button");
    s.field("copy_label", &JournalScreen::copy_label).with_component("text");
    s.field("delete_control", &JournalScreen::delete_control).with_component("button");
    s.field("delete_label", &JournalScreen::delete_label).with_component("text");
    s.field("entry_parchment", &JournalScreen::entry_parchment).with_component("image");
    s.field("confirm", &JournalScreen::confirm);
    s.field("confirm_dim", &JournalScreen::confirm_dim).with_component("image");
    s.field("confirm_box", &JournalScreen::confirm_box).with_component("image");
    s.field("confirm_text", &JournalScreen::confirm_text).with_component("text");
    s.field("yes_control", &JournalScreen::yes_control).with_component("button");
    s.field("no_control", &JournalScreen::no_control).with_component("button");
    s.field("yes_label", &JournalScreen::yes_label).with_component("text");
    s.field("no_label", &JournalScreen::no_label).with_component("text");
    s.field("notice", &JournalScreen::notice);
    s.field("notice_text", &JournalScreen::notice_text).with_component("text");
    s.field("note_text", &JournalScreen::note_text).with_component("text");
    s.field("note_label", &JournalScreen::note_label).with_component("text");
    s.field("entry_export_label", &JournalScreen::entry_export_label).with_component("text");
    s.field("filter_card_label", &JournalScreen::filter_card_label).with_component("text");
    s.field("stats_label", &JournalScreen::stats_label).with_component("text");
    s.field("export_label", &JournalScreen::export_label).with_component("text");
    s.field("import_label", &JournalScreen::import_label).with_component("text");
    s.field("filter_bar", &JournalScreen::filter_bar);
    s.field("filter_text", &JournalScreen::filter_text).with_component("text");
    s.field("show_all_label", &JournalScreen::show_all_label).with_component("text");
    s.field("editor", &JournalScreen::editor);
    s.field("editor_title", &JournalScreen::editor_title).with_component("text");
    s.field("editor_field", &JournalScreen::editor_field).with_component("text");
    s.field("editor_counter", &JournalScreen::editor_counter).with_component("text");
    s.field("save_label", &JournalScreen::save_label).with_component("text");
    s.field("cancel_label", &JournalScreen::cancel_label).with_component("text");
    s.field("stats", &JournalScreen::stats);
    s.field("stats_total", &JournalScreen::stats_total).with_component("text");
    s.field("period_buttons", &JournalScreen::period_buttons).exactly(3).with_component("image");
    s.field("period_labels", &JournalScreen::period_labels).exactly(3).with_component("text");
    s.field("stats_headings", &JournalScreen::stats_headings).exactly(5).with_component("text");
    s.field("spread_names", &JournalScreen::spread_names).exactly(spread_count).with_component("text");
    s.field("spread_bars", &JournalScreen::spread_bars).exactly(spread_count).with_component("image");
    s.field("spread_counts", &JournalScreen::spread_counts).exactly(spread_count).with_component("text");
    // paint_ring spreads the shares over however many dots there are, so the scene may have more
    // than eight; fewer would make the shares very coarse.
    s.field("major_ring", &JournalScreen::major_ring).at_least(8).with_component("image");
    s.field("major_value", &JournalScreen::major_value).with_component("text");
    s.field("major_chance", &JournalScreen::major_chance).with_component("text");
    s.field("suit_names", &JournalScreen::suit_names).exactly(4).with_component("text");
    s.field("suit_bars", &JournalScreen::suit_bars).exactly(4).with_component("image");
    s.field("suit_counts", &JournalScreen::suit_counts).exactly(4).with_component("text");
    s.field("top_cards", &JournalScreen::top_cards).exactly(top_places).with_component("image");
    s.field("top_counts", &JournalScreen::top_counts).exactly(top_places).with_component("text");
    s.field("answer_ring", &JournalScreen::answer_ring).at_least(8).with_component("image");
    s.field("answer_legend", &JournalScreen::answer_legend).with_component("text");
    s.field("deck", &JournalScreen::deck).with_component("deck_screen");
    s.field("bar_length", &JournalScreen::bar_length);
    // Covers what a single field's rule cannot: the objects that are switched on and off without a
    // test for null, and the two text vectors, which fill_list and lay_out_content index with the
    // row's own number.
    s.check([](const JournalScreen& j, rt::CheckContext& ctx) {
        for (auto [o, name] : {std::pair{j.panel, "panel"},
                               {j.list, "list"},
                               {j.entry, "entry"},
                               {j.confirm, "confirm"},
                               {j.notice, "notice"},
                               {j.editor, "editor"},
                               {j.stats, "stats"},
                               {j.filter_bar, "filter_bar"}})
            if (!o) ctx.issue(rt::LoadError::dangling_reference, name, "no object set");
        if (j.row_when.size() != j.rows.size() || j.row_what.size() != j.rows.size())
            ctx.issue(rt::LoadError::bad_size, "row_when", "needs one text of each kind per row");
    });
    // Several of these handlers begin by testing pending_, editing_ or open_entry_, because a
    // message can arrive while another layer of the screen is showing. A new handler that uses
    // open_entry_ needs the same test before it dereferences it.
    s.message("record_reading", &JournalScreen::record_reading);
    s.message("open_entry", &JournalScreen::open_entry);
    s.message("show_position", &JournalScreen::show_position);
    s.message("show_list", &JournalScreen::show_list);
    s.message("copy_entry", &JournalScreen::copy_entry);
    s.message("ask_delete", &JournalScreen::ask_delete);
    s.message("ask_clear", &JournalScreen::ask_clear);
    s.message("confirm_yes", &JournalScreen::confirm_yes);
    s.message("confirm_no", &JournalScreen::confirm_no);
    s.message("edit_note", &JournalScreen::edit_note);
    s.message("save_note", &JournalScreen::save_note);
    s.message("cancel_note", &JournalScreen::cancel_note);
    s.message("show_stats", &JournalScreen::show_stats);
    s.message("stats_period", &JournalScreen::stats_period);
    s.message("stats_spread", &JournalScreen::stats_spread);
    s.message("stats_card", &JournalScreen::stats_card);
    s.message("filter_by_card", &JournalScreen::filter_by_card);
    s.message("show_all", &JournalScreen::show_all);
    s.message("ask_export", &JournalScreen::ask_export);
    s.message("ask_export_entry", &JournalScreen::ask_export_entry);
    s.message("import_journal", &JournalScreen::import_journal);
}

// A missing service and one that is not available both give null, so callers have a single case to
// handle. The lookup is done anew at each call and nothing is cached, so a change in availability
// is noticed.
platform::JournalStore* JournalScreen::store() const {
    platform::JournalStore* s = engine().services().find<platform::JournalStore>();
    return s && s->is_available() ? s : nullptr;
}

const char* JournalScreen::empty_note_key() const {
    platform::JournalStore* s = store();
    if (!s) return "journal_unavailable";
    // The empty list promises what the store can keep, and no more.
    switch (s->keeping()) {
        case platform::JournalKeeping::lasting: return "journal_empty";
        case platform::JournalKeeping::may_clear: return "journal_empty_may_clear";
        case platform::JournalKeeping::visit: return "journal_empty_visit";
    }
    return "journal_empty";
}

// Copies the reading out of the table's controller into a new entry. It works whether or not the
// journal is open, and touches the visible list only at the end.
void JournalScreen::record_reading() {
    const principal& p = table_controller();
    // Must come before the number is used as an index into cards_per_spread below.
    if (!is_spread(p.num_interpretacion)) return;
    platform::JournalEntry e;
    std::time_t now = platform::device(engine()).now();
    std::tm local{};
    localtime_r(&now, &local);
    char when[32];
    // Local time without a zone, 19 characters and the terminator. when_text parses the same form
    // back, so the two have to agree.
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%S", &local);
    e.local_time = when;
    e.spread = p.num_interpretacion;
    e.pile = p.escojido;
    // The smaller of what the spread needs and what the table holds, so the loop stays inside
    // cartas_cruz even if the table has fewer cards.
    int count = std::min<int>(principal::cards_per_spread[e.spread], static_cast<int>(p.cartas_cruz.size()));
    for (int k = 0; k < count; ++k) {
        const rt::SceneObject* o = p.cartas_cruz[static_cast<std::size_t>(k)];
        const carta* c = o ? o->get_component<carta>() : nullptr;
        // A place without a card is left out, but k is stored with each card, so the cards after
        // it keep their own position numbers. That is why position_texts looks up its tables by
        // c.position and not by the index.
        if (!c) continue;
        e.cards.push_back(
            {k, c->num, static_cast<Spread>(e.spread) == Spread::yes_no ? p.yes_no_answer() : std::string()});
    }
    // The notice appears only when there is a store and it refuses the entry; without a store the
    // reading passes silently, and the empty list explains the matter instead.
    if (platform::JournalStore* s = store(); s && !s->add(e)) show_notice(word("journal_not_recorded"));
    // Only the plain list is refreshed. With an entry open, new contents in entries_ could leave
    // open_entry_ pointing at a different reading; the statistics are refreshed when they are next
    // shown.
    if (is_open() && !open_entry_ && !in_stats_) reload();
}

// A value of -1 switches that half of the filter off. An entry must pass both halves, and one card
// with the wanted face is enough for the second.
bool JournalScreen::shown(const platform::JournalEntry& e) const {
    if (filter_.spread >= 0 && e.spread != filter_.spread) return false;
    if (filter_.face >= 0 && std::none_of(e.cards.begin(), e.cards.end(),
                                          [&](const platform::JournalCard& c) { return c.face == filter_.face; }))
        return false;
    return true;
}

// Keeps two copies on purpose: all_entries_ feeds the statistics and the full export, which ignore
// the filter, while entries_ holds what the list shows. Call it only with no entry open, since
// indexes into the old entries_ lose their meaning.
void JournalScreen::reload() {
    platform::JournalStore* s = store();
    all_entries_ = s ? s->entries() : std::vector<platform::JournalEntry>{};
    entries_.clear();
    std::copy_if(all_entries_.begin(), all_entries_.end(), std::back_inserter(entries_),
                 [&](const platform::JournalEntry& e) { return shown(e); });
    // The inner max guards the empty list: size 0 would give an upper bound of -1, below the lower
    // bound. With no entries the selection rests at 0.
    selected_ = std::clamp(selected_, 0, std::max(0, static_cast<int>(entries_.size()) - 1));
    fill_list();
}

// The filter and the scroll position are cleared first, because show_list ends by reloading and
// drawing with whatever they hold.
void JournalScreen::on_open() {
    filter_ = {};
    selected_ = 0;
    first_row_ = 0;
    scroll_carry_ = 0.0f;
    show_list();
}

// The common way back to the list from the entry, the statistics, the editor or a question. It
// drops all of those states before reload replaces entries_. The filter is left alone, so leaving
// an entry returns to the same filtered list.
void JournalScreen::show_list() {
    view_changed();
    open_entry_.reset();
    pending_ = Pending::none;
    in_stats_ = false;
    close_editor();
    confirm->set_active(false);
    entry->set_active(false);
    stats->set_active(false);
    list->set_active(true);
    reload();
}

// Moves the window only as far as needed to show the selection. With six visible rows starting at
// 0, selecting entry 8 makes first_row_ 8 - 6 + 1 = 3, so entries 3 to 8 show.
void JournalScreen::select_row(int index) {
    if (entries_.empty()) return;
    selected_ = std::clamp(index, 0, static_cast<int>(entries_.size()) - 1);
    const int n = visible_rows_;
    if (selected_ < first_row_) first_row_ = selected_;
    if (selected_ >= first_row_ + n) first_row_ = selected_ - n + 1;
    fill_list();
}

// Draws the window of entries that starts at first_row_ into a fixed set of row objects. It
// changes first_row_ itself when that lies outside the list, and handle_input relies on this to
// notice that an end was reached.
void JournalScreen::fill_list() {
    const int n = visible_rows_;
    // The last possible start leaves a full window: 20 entries and 6 visible rows give 14. With
    // fewer entries than rows the start is 0.
    first_row_ = std::clamp(first_row_, 0, std::max(0, static_cast<int>(entries_.size()) - n));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        auto i = static_cast<std::size_t>(first_row_ + r);
        // Row objects past the visible number are switched off too; the scene may have more of
        // them than the present window height has room for.
        bool used = r < n && i < entries_.size();
        rows[static_cast<std::size_t>(r)]->set_active(used);
        if (!used) continue;
        const platform::JournalEntry& e = entries_[i];
        std::string cards;
        // Names at most three cards and then an ellipsis, so a cross of ten reads "A, B, C, …" and
        // fits its line.
        for (std::size_t k = 0; k < e.cards.size(); ++k) {
            if (k == 3) {
                cards += ", …";
                break;
            }
            cards += (k ? ", " : "") + card_fields(e.cards[k].face)[0];
        }
        set_text(row_when[static_cast<std::size_t>(r)], when_text(e.local_time));
        set_text(row_what[static_cast<std::size_t>(r)], "<b>" + spread_name(e.spread) + "</b>   " + cards);
    }
    bool empty = entries_.empty();
    const bool filtered = filter_.spread >= 0 || filter_.face >= 0;
    empty_note->set_active(empty);
    // With a filter and a working store, an empty list means that nothing matched. Otherwise the
    // note tells why the journal itself is empty or cannot be used.
    set_text(empty_note, word(filtered && store() ? "stats_empty" : empty_note_key()));
    // While filtered, the bar that says so (and undoes it) stands where "clear" stands.
    clear_control->set_active(!empty && !filtered);
    filter_bar->set_active(filtered);
    if (filtered) {
        // The callers set one half of the filter at a time; if both were set, the spread would be
        // the one named.
        std::string what = filter_.spread >= 0 ? spread_name(filter_.spread) : card_fields(filter_.face)[0];
        set_text(filter_text, format("filter_showing", {{"what", what}}));
    }
    int row = selected_ - first_row_;
    // The selection can lie outside the window for a moment while scrolling, so its frame is
    // hidden then instead of being drawn round the wrong row.
    row_selection->set_active(!empty && row >= 0 && row < n);
    if (!empty && row >= 0 && row < n)
        set_rect(row_selection, framed(rect_of(rows[static_cast<std::size_t>(row)]), 4.0f));
}

// Takes the row's number on the screen, not the entry's index; first_row_ is added here. Callers
// that hold an index, such as the Enter key, subtract first_row_ first.
void JournalScreen::open_entry(int row) {
    if (pending_ != Pending::none) return;  // the confirmation answers first
    auto i = static_cast<std::size_t>(first_row_ + row);
    // The test for a negative row is needed beside the size test, because the sum was converted to
    // an unsigned type and a small negative row could still land on an entry above the window.
    if (row < 0 || i >= entries_.size()) return;
    selected_ = static_cast<int>(i);
    // Set before fill_entry, which does nothing while no entry is open.
    open_entry_ = i;
    view_changed();
    position_ = 0;
    list->set_active(false);
    confirm->set_active(false);
    entry->set_active(true);
    fill_entry();
}

// Positions off either end are ignored, so the arrow keys can ask for position_ - 1 or + 1 without
// a test and simply stop at the first and last card.
void JournalScreen::show_position(int position) {
    if (!open_entry_ || pending_ != Pending::none || editing_) return;
    const platform::JournalEntry& e = entries_[*open_entry_];
    if (position < 0 || static_cast<std::size_t>(position) >= e.cards.size()) return;
    position_ = position;
    fill_entry();
}

void JournalScreen::lay_out_slots(int spread, std::size_t count) {
    // The spread's drawing, scaled to the slot area (a single card up to half as large again),
    // centred in it.
    const SlotLayout& layout = slot_layout(spread);
    // The corners start far out on the wrong sides, so the first card replaces both. For the cross
    // they end at (70, 160) and (534, 630), an extent of 464 by 470.
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (glm::vec2 p : layout.places) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p + layout.size);
    }
    const glm::vec2 extent = hi - lo;
    // One factor for both directions keeps the cards' proportions; the tighter side decides. In an
    // area of 560 by 600 the cross gets 560 / 464, about 1.21, while a single card of 132 by 226
    // would fit more than twice over and is held at 1.5.
    const float scale = std::min({1.5f, slot_area_.z / extent.x, slot_area_.w / extent.y});
    // Half of the space left over goes before the drawing in each direction. The single card above
    // is 198 wide at 1.5, so (560 - 198) / 2 = 181 lies to its left.
    const glm::vec2 origin = glm::vec2(slot_area_) + (glm::vec2(slot_area_.z, slot_area_.w) - extent * scale) * 0.5f;
    for (std::size_t k = 0; k < slots.size(); ++k) {
        // Slots past the entry's cards or the layout's places are hidden, since the same objects
        // serve every spread and may still show from the one before.
        bool used = k < count && k < layout.places.size();
        slots[k]->set_active(used);
        if (!used) continue;
        glm::vec2 at = origin + (layout.places[k] - lo) * scale;
        set_rect(slots[k], {at.x, at.y, layout.size.x * scale, layout.size.y * scale});
    }
}

// Places everything for the present content area and finds visible_rows_ and slot_area_ on the
// way. Those two have to be right before fill_list and lay_out_slots run, which is why the views
// are filled again at the end.
void JournalScreen::lay_out_content() {
    const glm::vec4 area = content_area();
    const float bottom = area.y + area.w;
    constexpr float control_height = 52.0f, control_gap = 10.0f;
    const float reach = engine().min_touch_size();
    // The controls under the list: clear at the left; statistics, export and import at the right
    // end of the row, whatever the height; while filtered, the bar that says so (and undoes it)
    // takes the row's left part, where "clear" stands. Where the type is drawn larger than the
    // scene's, each control is as much wider as its label's type, so that its words take no
    // more room than they do at the scene's size; where the two groups then do not fit side by
    // side, clear (or the bar) takes a row of its own above the others.
    const float min_type = engine().min_type_size();
    // A label set at size 20 where the smallest allowed type is 30 turns a width of 125 into
    // 187.5. A missing label or type that is already large enough leaves the width as it is.
    auto grown = [min_type](rt::SceneObject* label, float width) {
        const auto* t = label ? label->get_component<rt::Text>() : nullptr;
        return t && min_type > t->size ? width * min_type / t->size : width;
    };
    struct Control {
        rt::SceneObject* label;
        float width;
    };
    Control right_group[] = {{import_label, grown(import_label, 125.0f)},
                             {export_label, grown(export_label, 125.0f)},
                             {stats_label, grown(stats_label, 170.0f)}};
    float right_width = 0.0f;
    // Each control brings a gap with it, so the sum has one gap too many: 125 + 125 + 170 + 30 =
    // 450 for a group that is 440 wide. The lines below take that extra gap into account, and it
    // also separates the group from what stands to its left.
    for (const Control& c : right_group) right_width += c.width + control_gap;
    if (right_width - control_gap > area.z) {  // narrower than that: they share what there is
        // Only the controls shrink; the two gaps between them keep their size. For an area 400
        // wide the factor is (400 - 20) / (450 - 30), and the three widths then add up to 380,
        // which with the gaps is exactly 400.
        const float scale = (area.z - 2.0f * control_gap) / (right_width - 3.0f * control_gap);
        for (Control& c : right_group) c.width *= scale;
        // The group now takes the whole width, with its extra gap as before. This also makes
        // two_rows come out true below, since there is no room left beside it.
        right_width = area.z + control_gap;
    }
    const float clear_width = std::min(area.z, grown(clear_label, std::min(340.0f, area.z)));
    const float show_all_width = std::min(area.z * 0.5f, grown(show_all_label, 200.0f));
    // With widths of 340 and 450, the groups stand side by side from an area of 790 on; below that
    // the left one moves up.
    const bool two_rows = clear_width + right_width > area.z;
    const float row_y = bottom - control_height;
    // The upper row as far above as the touch areas need to keep apart.
    const float upper_y = two_rows ? row_y - std::max(control_height + 12.0f, reach + 1.0f) : row_y;

    // The list: as many rows as the height takes, the controls under them. On a touch screen
    // each row is a finger's height at least, the rows that far apart, and the list ends where
    // the touch area of the controls under it begins, so that no two touch areas meet.
    const float row_height = std::max(54.0f, reach), row_step = row_height + 8.0f;
    // Half of what the touch area has beyond the control's height reaches up over its top edge,
    // and that strip is taken from the list.
    const float list_height = upper_y - area.y - 12.0f - std::max(0.0f, reach - control_height) * 0.5f;
    // The last row needs no gap under it, so one gap is added before dividing. A height of 500
    // with rows of 54 every 62 gives 508 / 62, so 8 rows, which take 488. At least one row is kept
    // however low the window is.
    visible_rows_ = std::clamp(static_cast<int>((list_height + row_step - row_height) / row_step), 1,
                               static_cast<int>(rows.size()));
    const float when_width = std::min(380.0f, area.z * 0.36f);
    // All row objects are placed, even those below the visible ones; fill_list decides which are
    // active.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const float y = area.y + static_cast<float>(r) * row_step;
        set_rect(rows[r], {area.x, y, area.z, row_height});
        place(row_when[r], {area.x + 20.0f, y, when_width, row_height});
        place(row_what[r], {area.x + 30.0f + when_width, y, area.z - 50.0f - when_width, row_height});
    }
    place(empty_note, {area.x + 40.0f, area.y + area.w * 0.3f, area.z - 80.0f, 120.0f});
    place(clear_control, {area.x, upper_y, clear_width, control_height});
    {
        // Goes from the right edge to the left, so the first control in right_group is the
        // rightmost one: on the screen they read statistics, export, import.
        float x = area.x + area.z;
        for (const Control& c : right_group) {
            x -= c.width;
            // The members hold the labels; the control to be moved is the label's parent. A scene
            // without the label or its parent simply goes without that control.
            if (c.label && c.label->parent()) place(c.label->parent(), {x, row_y, c.width, control_height});
            x -= control_gap;
        }
        // In a row of its own the bar has the full width; otherwise x still marks where the right
        // group begins.
        if (two_rows) x = area.x + area.z;
        if (filter_text && show_all_label && show_all_label->parent()) {
            const float text_width =
                std::clamp(x - area.x - show_all_width - control_gap, 0.0f, two_rows ? area.z : 330.0f);
            place(filter_text, {area.x, upper_y, text_width, control_height});
            place(show_all_label->parent(),
                  {area.x + text_width + control_gap, upper_y, show_all_width, control_height});
        }
    }

    // The entry: its heading, its cards in their spread and the chosen card's texts beside them
    // on a wide window, below them on a tall one; copy and delete under the texts.
    const bool tall = area.z < area.w * 1.1f;
    constexpr float heading_height = 64.0f, gap = 24.0f;
    glm::vec4 parchment{};
    if (tall) {
        place(entry_heading, {area.x, area.y - 8.0f, area.z, heading_height});
        // The control that filters by the shown card under the cards, in the middle, its touch
        // area clear of theirs.
        const float clearance = std::max(12.0f, (reach - control_height) * 0.5f + 1.0f);
        // The cards, the filter control and the space between them share 40% of the height, at
        // most 560. For a height of 1200 that is 480, which leaves 480 - 52 - 12 = 416 for the
        // cards when the clearance is 12.
        slot_area_ = {area.x, area.y + heading_height, area.z,
                      std::min(560.0f, area.w * 0.4f) - control_height - clearance};
        const float filter_width = std::min(area.z, grown(filter_card_label, 260.0f));
        const float filter_y = slot_area_.y + slot_area_.w + clearance;
        if (filter_card_label && filter_card_label->parent())
            place(filter_card_label->parent(),
                  {area.x + (area.z - filter_width) * 0.5f, filter_y, filter_width, control_height});
        const float top = filter_y + control_height + gap;
        parchment = {area.x, top, area.z, bottom - control_height - 12.0f - top};
    } else {
        const float left_width = std::min(560.0f, area.z * 0.45f);
        place(entry_heading, {area.x, area.y - 8.0f, left_width, heading_height});
        // The filter control where the scene has it (260 x 50 at 150, 650 on the 1280 x 720
        // canvas, kept about the middle), as wide as its label's type needs and inside the
        // cards' column; a tall layout before may have moved it.
        if (filter_card_label && filter_card_label->parent()) {
            // How far the scene's middle moves on a larger canvas: 1600 by 900 gives (160, 90), so
            // the control's middle goes from x 280 to 440.
            const glm::vec2 offset = (canvas_size() - glm::vec2(1280.0f, 720.0f)) * 0.5f;
            const float width = std::min(left_width, grown(filter_card_label, 260.0f));
            // The width was limited to the column's just before, so the upper bound cannot fall
            // below the lower one, which std::clamp requires.
            const float x = std::clamp(280.0f + offset.x - width * 0.5f, area.x, area.x + left_width - width);
            place(filter_card_label->parent(), {x, 650.0f + offset.y, width, 50.0f}, 12.0f);
        }
        slot_area_ = {area.x, area.y + heading_height, left_width, area.w - heading_height};
        const float left = area.x + left_width + gap;
        // Starts 8 above the area, level with the heading, hence the 8 added to the height; the
        // bottom edge then lies 12 above the controls.
        parchment = {left, area.y - 8.0f, area.x + area.z - left, area.w + 8.0f - control_height - 12.0f};
    }
    // Copy, note, export and delete share the row under the texts, in that order, as wide as it
    // lets them be; where four would be too narrow for their words, they take two rows.
    constexpr float spacing = 12.0f, narrowest = 150.0f;
    const float row_width = parchment.z - 56.0f;
    // Four controls and three gaps of 12 need 4 * 150 + 36 = 636. A narrower row is split into two
    // rows of two.
    const int control_rows = (row_width - 3 * spacing) / 4.0f < narrowest ? 2 : 1;
    const int per_row = 4 / control_rows;
    // At a row width of 700 each control gets (700 - 36) / 4 = 166. At 600 there are two in a row
    // and 294 would be possible, so the limit of 220 applies.
    const float each =
        std::min(220.0f, (row_width - static_cast<float>(per_row - 1) * spacing) / static_cast<float>(per_row));
    // The second row of controls grows upward, so the parchment gives up its height. This has to
    // happen before the texts are placed, because the height of the meaning is taken from it.
    parchment.w -= static_cast<float>(control_rows - 1) * (control_height + spacing);
    place(entry_parchment, parchment);
    constexpr float pad = 32.0f;
    const float text_x = parchment.x + pad, text_w = parchment.z - 2 * pad;
    place(position_title, {text_x, parchment.y + 18.0f, text_w, 40.0f});
    place(position_subtitle, {text_x, parchment.y + 60.0f, text_w, 66.0f});
    place(card_name, {text_x, parchment.y + 132.0f, text_w, 40.0f});
    // The meaning starts 180 down and keeps 16 free at the bottom, 196 in all. On a very low
    // window the result would be negative, so it stops at zero.
    place(meaning, {text_x, parchment.y + 180.0f, text_w, std::max(0.0f, parchment.w - 196.0f)});
    const float controls_y = bottom - control_height;
    // The order here is the order on the screen. Controls whose label or parent is missing stay
    // null and are skipped, leaving their place empty.
    rt::SceneObject* const row_controls[] = {copy_control, note_label ? note_label->parent() : nullptr,
                                             entry_export_label ? entry_export_label->parent() : nullptr,
                                             delete_control};
    for (int i = 0; i < 4; ++i) {
        const int row = i / per_row, column = i % per_row;
        // The last row sits at controls_y and the earlier ones above it. With two rows, the first
        // two controls stand 64 higher than the other two.
        const float y = controls_y - static_cast<float>(control_rows - 1 - row) * (control_height + spacing);
        if (row_controls[i])
            place(row_controls[i],
                  {parchment.x + 28.0f + static_cast<float>(column) * (each + spacing), y, each, control_height});
    }

    // The confirmation over everything, in the middle.
    const glm::vec2 size = canvas_size();
    place(confirm_dim, {0.0f, 0.0f, size.x, size.y});
    const glm::vec4 dialog{size.x * 0.5f - 250.0f, size.y * 0.5f - 120.0f, 500.0f, 240.0f};
    place(confirm_box, dialog);
    place(confirm_text, {dialog.x + 24.0f, dialog.y + 22.0f, dialog.z - 48.0f, 120.0f});
    place(yes_control, {dialog.x + 60.0f, dialog.y + 160.0f, 160.0f, 54.0f});
    place(no_control, {dialog.x + 280.0f, dialog.y + 160.0f, 160.0f, 54.0f});

    // The selection frames are set from the rectangles of the rows and slots, and the cards depend
    // on slot_area_, so both views must be filled again after a move. fill_entry returns at once
    // when no entry is open.
    if (is_open()) {
        fill_list();
        fill_entry();
    }
}

// Draws the open entry at position_ and is the refresh after a change of position, note, language
// or layout. It does nothing when no entry is open, so callers need not test for that.
void JournalScreen::fill_entry() {
    if (!open_entry_) return;
    const platform::JournalEntry& e = entries_[*open_entry_];
    set_text(entry_heading, "<b>" + spread_name(e.spread) + "</b>\n" + when_text(e.local_time));
    // Must run before the selection frame is set below, which reads the chosen slot's rectangle.
    lay_out_slots(e.spread, e.cards.size());
    for (std::size_t k = 0; k < e.cards.size() && k < slots.size(); ++k)
        if (auto* image = slots[k]->get_component<rt::Image>()) image->region = face_region(e.cards[k].face);
    // False for an entry without cards, where position_ is 0 and so is the size. The frame is then
    // hidden and the texts are cleared, so that nothing remains from the entry shown before.
    bool has_card = static_cast<std::size_t>(position_) < e.cards.size();
    slot_selection->set_active(has_card);
    if (has_card) set_rect(slot_selection, framed(rect_of(slots[static_cast<std::size_t>(position_)]), 5.0f));
    PositionTexts t = has_card ? position_texts(e, position_) : PositionTexts{};
    set_text(position_title, t.title);
    set_text(position_subtitle, t.subtitle);
    set_text(card_name, t.card_name);
    set_text(meaning, t.meaning);
    set_text(note_text, note_markup(e.note));
    set_text(note_label, word(e.note.empty() ? "add_note" : "edit_note"));
}

std::string JournalScreen::note_markup(const std::string& note) const {
    if (note.empty()) return {};
    // The note is the user's own text: escaping it makes a "<b>" typed there appear as written
    // instead of changing the type. The plain text export uses the note unescaped.
    return "<b>" + word("note") + "</b>\n" + escape_markup(note);
}

// The argument is an index into e.cards and must be valid; c.position is the place in the spread
// and selects the texts. The entry view, the copied text and the Markdown export all take their
// words from here, so a change shows in all three.
JournalScreen::PositionTexts JournalScreen::position_texts(const platform::JournalEntry& e, int position) const {
    const principal& p = table_controller();
    const int lang = language();
    const platform::JournalCard& c = e.cards[static_cast<std::size_t>(position)];
    std::vector<std::string> f = card_fields(c.face);
    auto k = static_cast<std::size_t>(c.position);
    const std::vector<std::string>* menu = per_language(lang, p.menu0, p.menu1, p.menu2);
    PositionTexts t;
    t.card_name = f[0];
    switch (static_cast<Spread>(e.spread)) {
        case Spread::cross:
            t.title = table_entry(per_language(lang, p.tit_text0, p.tit_text1, p.tit_text2), k);
            t.subtitle = table_entry(per_language(lang, p.sub_text0, p.sub_text1, p.sub_text2), k);
            t.meaning = f[2];
            break;
        case Spread::love:
            t.title = love_title(lang, c.position);
            t.subtitle = love_sentence(lang, c.position);
            // The sheet's heading keeps its fixed spelling; here, where readings are kept and
            // copied, the key interpretations go under the interface's own label.
            t.meaning = love_meaning_under(f, c.position, label(word("key_phrases")));
            break;
        case Spread::yes_no:
            t.title = word("yes_no");
            // The answer stored with the card is used, so the entry keeps the one given at the
            // table.
            t.subtitle = answer_word(c.answer);
            t.meaning = f[6];
            break;
        case Spread::day:
            t.title = table_entry(menu, 3);
            t.subtitle = when_text(e.local_time);
            t.meaning = f[2];
            break;
        // A spread number without a case yields just the card's name and leaves the other texts
        // empty.
        default: break;
    }
    return t;
}

// The plain text for the clipboard: a heading line, then each card with its number, title, name
// and meaning, and the note last. Nothing here is markup, so nothing is escaped.
std::string JournalScreen::entry_text(const platform::JournalEntry& e) const {
    std::string out = spread_name(e.spread) + " \u2013 " + when_text(e.local_time) + "\n";
    for (std::size_t k = 0; k < e.cards.size(); ++k) {
        PositionTexts t = position_texts(e, static_cast<int>(k));
        out += "\n" + std::to_string(k + 1) + ". " + label(t.title, t.card_name) + "\n";
        // A yes/no text mostly opens with its answer ("No. Something closes..."); the answer
        // word gets a line of its own only when the text does not already give it.
        if (static_cast<Spread>(e.spread) == Spread::yes_no && !opens_with_word(t.meaning, t.subtitle))
            out += t.subtitle + "\n";
        out += t.meaning + "\n";
    }
    if (!e.note.empty()) out += "\n" + word("note") + ":\n" + e.note + "\n";
    return out;
}

void JournalScreen::copy_entry() {
    if (!open_entry_ || pending_ != Pending::none || editing_) return;
    platform::device(engine()).copy_text(entry_text(entries_[*open_entry_]));
}

void JournalScreen::ask_delete() {
    if (!open_entry_ || pending_ != Pending::none || editing_) return;
    // Only records what is being asked. The deletion itself happens in confirm_yes, and while
    // pending_ is set the other actions on the entry refuse to start.
    pending_ = Pending::delete_entry;
    view_changed();
    set_text(confirm_text, word("confirm_delete"));
    confirm->set_active(true);
}

void JournalScreen::ask_clear() {
    // Tests the shown entries, not the whole journal, but confirm_yes clears the whole store. The
    // two agree because fill_list hides the control while a filter is on.
    if (entries_.empty() || pending_ != Pending::none || editing_) return;
    pending_ = Pending::clear_all;
    view_changed();
    set_text(confirm_text, word("confirm_clear"));
    confirm->set_active(true);
}

// One dialog serves two kinds of question. For an export the two buttons choose the format, and
// this one means Markdown; for deleting and clearing it means yes.
void JournalScreen::confirm_yes() {
    if (pending_ == Pending::export_all || pending_ == Pending::export_entry) {
        export_as(/*markdown=*/true);
        return;
    }
    platform::JournalStore* s = store();
    // Having no store and a refusal by the store are the same failure to the user. The id has to
    // be read here, while open_entry_ is set, because show_list below resets it.
    if (pending_ == Pending::delete_entry && open_entry_ && !(s && s->remove(entries_[*open_entry_].id)))
        show_notice(word("journal_delete_failed"));
    if (pending_ == Pending::clear_all && !(s && s->clear())) show_notice(word("journal_clear_failed"));
    // Also after a failure: the list is read from the store again and so shows what is really
    // still there.
    if (pending_ != Pending::none) show_list();
}

// For an export this button means JSON, so neither button gives the export up; back does that.
void JournalScreen::confirm_no() {
    if (pending_ == Pending::export_all || pending_ == Pending::export_entry) {
        export_as(/*markdown=*/false);
        return;
    }
    view_changed();
    pending_ = Pending::none;
    confirm->set_active(false);
}

// Leaves one layer at a time, the innermost first: editor, question, statistics or entry, and at
// last the screen. An entry can be open under the editor or the question, so those two must be
// tested before it.
void JournalScreen::back() {
    if (editing_) {
        cancel_note();
    } else if (pending_ != Pending::none) {
        view_changed();
        pending_ = Pending::none;
        confirm->set_active(false);
        // An export question puts the names of the formats on the two buttons. With pending_
        // cleared, this restores yes and no for the next question, since ask_delete and ask_clear
        // set only the text.
        relabel();
    } else if (in_stats_) {
        show_list();
    } else if (open_entry_) {
        show_list();
    } else {
        close();
    }
}

// Each branch returns, so a key reaches only the innermost layer. While a note is being written,
// for instance, "delete" removes a character and cannot ask to delete the entry.
void JournalScreen::handle_input() {
    if (editing_) {
        edit_keys();
        return;
    }
    if (in_stats_) return;
    if (pending_ != Pending::none) {
        // Enter is the first button, so on an export question it chooses Markdown.
        if (take("return") || take("keypad_enter")) confirm_yes();
        return;
    }
    if (open_entry_) {
        if (take("left")) show_position(position_ - 1);
        if (take("right")) show_position(position_ + 1);
        if (take("delete")) ask_delete();
        return;
    }
    // Scrolling moves the list a row at a time; what is left over waits for more.
    const float row_height = rows.size() > 1 ? rect_of(rows[1]).y - rect_of(rows[0]).y : 60.0f;
    scroll_carry_ += engine().input().scroll();
    if (row_height > 0.0f && std::abs(scroll_carry_) >= row_height) {
        // Clamped before the conversion: no journal has that many rows, and a float past the
        // int range has no int to become.
        int whole = static_cast<int>(std::clamp(scroll_carry_ / row_height, -1.0e6f, 1.0e6f));
        // Keeps the remainder: with rows 62 apart, a carry of 150 moves the list by 2 rows and
        // leaves 26 for the next frame.
        scroll_carry_ -= static_cast<float>(whole) * row_height;
        const int wanted = first_row_ + whole;
        first_row_ = wanted;
        // Called for its clamping: if first_row_ comes back changed, the wanted start lay beyond
        // an end. The second call below redraws the frame once the selection has been pulled into
        // the window.
        fill_list();
        if (first_row_ != wanted) scroll_carry_ = 0.0f;  // at an end, scrolling past it is dropped
        selected_ = std::clamp(selected_, first_row_, first_row_ + visible_rows_ - 1);
        fill_list();
    }
    if (take("up")) select_row(selected_ - 1);
    if (take("down")) select_row(selected_ + 1);
    if (take("page_up")) select_row(selected_ - visible_rows_);
    if (take("page_down")) select_row(selected_ + visible_rows_);
    if (!entries_.empty() && (take("return") || take("keypad_enter"))) open_entry(selected_ - first_row_);
}

// Sets the words again, after a change of language and also after pending_ changes to or from an
// export. It reads pending_, so callers must set that first.
void JournalScreen::relabel() {
    set_text(title, word("journal"));
    set_text(clear_label, word("clear_journal"));
    set_text(copy_label, word("copy"));
    set_text(delete_label, word("delete"));
    const bool exporting = pending_ == Pending::export_all || pending_ == Pending::export_entry;
    set_text(yes_label, exporting ? "Markdown" : word("yes"));
    set_text(no_label, exporting ? "JSON" : word("no"));
    if (pending_ == Pending::delete_entry) set_text(confirm_text, word("confirm_delete"));
    if (pending_ == Pending::clear_all) set_text(confirm_text, word("confirm_clear"));
    if (exporting) set_text(confirm_text, word("export_question"));
    // Only a default: fill_entry below corrects it when the open entry already has a note.
    set_text(note_label, word("add_note"));
    set_text(entry_export_label, word("export"));
    set_text(filter_card_label, word("filter_card"));
    set_text(stats_label, word("statistics"));
    set_text(export_label, word("export"));
    set_text(import_label, word("import"));
    set_text(show_all_label, word("filter_clear"));
    set_text(editor_title, word("note"));
    set_text(save_label, word("save_note"));
    set_text(cancel_label, word("cancel"));
    // Rows, texts and figures contain words in the chosen language as well, so the visible views
    // are filled again.
    if (is_open()) {
        fill_list();
        fill_entry();
        if (in_stats_) fill_stats();
        if (editing_) fill_editor();
    }
}

std::string JournalScreen::spread_name(int spread) const {
    const principal& p = table_controller();
    return table_entry(per_language(language(), p.menu0, p.menu1, p.menu2), static_cast<std::size_t>(spread));
}

std::string JournalScreen::when_text(const std::string& local_time) const {
    std::optional<std::time_t> t = platform::parse_local_time(local_time);
    // Text that cannot be parsed is shown as stored, so the entry keeps some date instead of none.
    if (!t) return local_time;
    std::tm local{};
    localtime_r(&*t, &local);
    // Room for "14:05" and its terminator.
    char clock[8];
    std::strftime(clock, sizeof clock, "%H:%M", &local);
    // The table's "date_and_time" says how the language joins the two ("{date}, {time}",
    // "{date} à {time}").
    std::string text = word("date_and_time");
    // Both marks must be there, because the replacements below use the result of find without
    // testing it.
    if (text.find("{date}") == std::string::npos || text.find("{time}") == std::string::npos) text = "{date}, {time}";
    // The date goes in last and each mark is looked up just before its own replacement, so the
    // first one may shift the text without harm.
    text.replace(text.find("{time}"), 6, clock);
    text.replace(text.find("{date}"), 6, platform::format_long_date(*t, platform::device(engine()).ui_culture()));
    return text;
}

// --- Notice -----------------------------------------------------------------------------------

void JournalScreen::show_notice(const std::string& text) {
    // A second notice takes the place of the first and starts the time again. record_reading can
    // call this while the journal is closed.
    rt::log("[journal] " + text);
    set_text(notice_text, text);
    notice->set_active(true);
    notice_until_ = engine().clock().time() + notice_seconds;
}

void JournalScreen::update() {
    OverlayScreen::update();
    // The screen may be closed by something other than back. Without this the input would go on
    // collecting text for an editor nobody sees.
    if (editing_ && !is_open()) close_editor();
    // A negative time means that no notice is waiting, so it is hidden once and not in every frame
    // after.
    if (notice_until_ >= 0.0 && engine().clock().time() >= notice_until_) {
        notice->set_active(false);
        notice_until_ = -1.0;
    }
}

std::string JournalScreen::format(std::string key,
                                  const std::vector<std::pair<std::string, std::string>>& values) const {
    std::string out = word(key);
    for (const auto& [name, value] : values) {
        const std::string mark = "{" + name + "}";
        // The search goes on after the inserted value, so a value that itself contains the mark,
        // such as a file name with "{file}" in it, is not replaced again and the loop ends.
        for (std::size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + value.size()))
            out.replace(at, mark.size(), value);
    }
    return out;
}

// --- Notes -------------------------------------------------------------------------------------

void JournalScreen::edit_note() {
    if (!open_entry_ || pending_ != Pending::none || editing_) return;
    view_changed();
    editing_ = true;
    // The editor works on its own copy; the entry keeps its old note until save_note succeeds, so
    // cancelling needs no undo.
    editor_.set_text(entries_[*open_entry_].note);
    editor_.select_all();
    editor_.move_right(/*extend=*/false);  // the caret after the last character
    editor->set_active(true);
    // Paired with want_text(false) in close_editor, so every way out of the editor has to go
    // through that method.
    engine().input().want_text(true);
    fill_editor();
}

void JournalScreen::save_note() {
    if (!editing_ || !open_entry_) return;
    platform::JournalEntry& e = entries_[*open_entry_];
    platform::JournalStore* s = store();
    // The store is written first and the copies in memory only after it agreed, so the screen
    // cannot show a note that was not kept.
    if (!s || !s->set_note(e.id, editor_.text())) {
        // The editor stays open with the text, so nothing typed is lost and Save can be tried again.
        show_notice(word("note_save_failed"));
        return;
    }
    // The note is changed in both copies instead of calling reload, which would replace entries_
    // while open_entry_ still points into it. The copy in all_entries_ is what a full export
    // writes.
    e.note = editor_.text();
    for (platform::JournalEntry& a : all_entries_)
        if (a.id == e.id) a.note = e.note;
    close_editor();
    fill_entry();
}

void JournalScreen::cancel_note() {
    if (!editing_) return;
    close_editor();
    fill_entry();
}

void JournalScreen::close_editor() {
    // Lets show_list, update and the note actions call this without knowing whether the editor is
    // open; a second call does nothing.
    if (!editing_) return;
    view_changed();
    editing_ = false;
    // Drops text an input method has not finished, so that it does not turn up in the next note.
    editor_.set_composition({});
    editor->set_active(false);
    engine().input().want_text(false);
}

void JournalScreen::fill_editor() {
    constexpr const char* caret = "<color=#b03a1a>|</color>";
    // The placeholder goes away as soon as something is being composed, even though the text
    // itself is still empty.
    if (editor_.text().empty() && editor_.composition().empty()) {
        set_text(editor_field,
                 std::string(caret) + "<color=#8a7a66>" + escape_markup(word("note_placeholder")) + "</color>");
    } else {
        set_text(editor_field, editor_.markup(caret, "#2456b0", "#8a5a00"));
    }
    set_text(editor_counter, std::to_string(editor_.char_count()) + " / " + std::to_string(editor_.max_chars()));
    // Tells the input the text, its limit and where the field lies, so that a text box of the
    // platform can match it. It is sent after each change, or that box would hold older text. The
    // middle is the anchor only if the field has no text component.
    rt::Input::TextBox text_box{editor_.text(), {}, {0.5f, 0.5f}, editor_.max_chars()};
    if (auto* field = editor_field->get_component<rt::Text>()) {
        text_box.rect = field->rect;
        text_box.anchor = field->anchor;
    }
    engine().input().set_text_box(std::move(text_box));
}

// Runs once a frame while the note is open. The order matters: a replaced text first, then the
// typed characters, then the keys, so that a backspace acts on the text as it stands after the
// typing.
void JournalScreen::edit_keys() {
    rt::Input& in = engine().input();
    if (const auto& whole = in.replacement()) {
        // The page's own text box was typed into: it holds the whole text now.
        editor_.set_text(*whole);
        editor_.select_all();
        editor_.move_right(/*extend=*/false);
    }
    if (!in.text().empty()) editor_.insert(in.text());
    editor_.set_composition(in.composition());
    // A copy, because the loop takes keys from the same input it would otherwise be walking
    // through.
    const std::vector<std::string> keys(in.keys_down().begin(), in.keys_down().end());
    for (const std::string& k : keys) {
        // Every key goes to the text box; none acts in the frame that opened it.
        const bool fresh = take(k.c_str());
        in.take_key(k);
        if (!fresh) continue;
        // "shift+left" becomes "left" with shift set, which extends the selection. Combinations
        // with ctrl keep their full name and are compared whole below.
        const bool shift = k.rfind("shift+", 0) == 0;
        const std::string key = shift ? k.substr(6) : k;
        if (key == "backspace") {
            editor_.backspace();
        } else if (key == "delete") {
            editor_.delete_forward();
        } else if (key == "left") {
            editor_.move_left(shift);
        } else if (key == "right") {
            editor_.move_right(shift);
        } else if (key == "home") {
            editor_.move_home(shift);
        } else if (key == "end") {
            editor_.move_end(shift);
        } else if (key == "return" || key == "keypad_enter") {
            editor_.insert("\n");
        } else if (key == "ctrl+return" || key == "ctrl+keypad_enter" || key == "ctrl+s") {
            // Returns without filling: if the note was saved, the editor is closed and fill_editor
            // would hand the input a text box again. If saving failed, the next frame fills it.
            save_note();
            return;
        } else if (key == "ctrl+a") {
            editor_.select_all();
        } else if (key == "ctrl+c" && editor_.has_selection()) {
            platform::device(engine()).copy_text(editor_.selected_text());
        } else if (key == "ctrl+x" && editor_.has_selection()) {
            platform::device(engine()).copy_text(editor_.cut());
        }
    }
    fill_editor();
}

// --- Statistics --------------------------------------------------------------------------------

void JournalScreen::show_stats() {
    if (pending_ != Pending::none || editing_) return;
    view_changed();
    in_stats_ = true;
    // Needed before reload, which replaces the entries this index refers to.
    open_entry_.reset();
    list->set_active(false);
    entry->set_active(false);
    stats->set_active(true);
    // Fetches the store's present contents, since readings recorded while an entry was open have
    // not been loaded yet.
    reload();
    fill_stats();
}

void JournalScreen::stats_period(int period) {
    // 0 is the whole journal, 1 the last 30 days and 2 the last 7, in the order of the period
    // buttons.
    if (!in_stats_ || period < 0 || period > 2) return;
    period_ = period;
    fill_stats();
}

void JournalScreen::stats_spread(int spread) {
    if (!in_stats_ || spread < 0 || spread >= spread_count) return;
    // Comes first because it leaves the statistics and loads the list; it does not touch filter_.
    // The new filter replaces both halves, so an earlier filter by card does not remain, and the
    // second reload applies it from the top.
    show_list();
    filter_ = {spread, -1};
    selected_ = first_row_ = 0;
    reload();
}

void JournalScreen::stats_card(int place) {
    // There may be fewer cards than places in a small journal, so the place is checked against the
    // figures last computed.
    if (!in_stats_ || place < 0 || static_cast<std::size_t>(place) >= stats_now_.most_drawn.size()) return;
    const int face = stats_now_.most_drawn[static_cast<std::size_t>(place)].first;
    auto* gallery = deck ? deck->get_component<DeckScreen>() : nullptr;
    // Tested before close, so that a scene without the gallery leaves the statistics on the screen
    // instead of closing them for nothing.
    if (!gallery) return;
    close();
    gallery->open();
    gallery->show_card(face);
}

void JournalScreen::filter_by_card() {
    if (!open_entry_ || pending_ != Pending::none || editing_) return;
    const platform::JournalEntry& e = entries_[*open_entry_];
    if (static_cast<std::size_t>(position_) >= e.cards.size()) return;
    // A copy of the number, not a reference: show_list reloads entries_, and e is not valid after
    // that.
    const int face = e.cards[static_cast<std::size_t>(position_)].face;
    show_list();
    filter_ = {-1, face};
    selected_ = first_row_ = 0;
    reload();
}

void JournalScreen::show_all() {
    // Cleared before show_list, which reloads with the filter it finds.
    filter_ = {};
    show_list();
}

namespace {

// "32%", "32 %" with the space each language puts before the sign.
std::string percent(double share, int language) {
    const std::string n = std::to_string(static_cast<int>(std::lround(share * 100.0)));
    // The spaces are non-breaking ones, a normal width for language 0 and a narrow one for
    // language 2, so the sign is not left alone on the next line.
    return n + (language == 0 ? "\u00a0%" : language == 2 ? "\u202f%" : "%");
}

// Colours the dots of a ring in turn: `shares` of them each in its colour, the rest unlit.
void paint_ring(const std::vector<rt::SceneObject*>& dots, const std::vector<std::pair<int, glm::vec4>>& counts) {
    int total = 0;
    for (const auto& c : counts) total += c.first;
    const auto n = static_cast<double>(dots.size());
    std::size_t at = 0;
    double running = 0.0;
    for (const auto& [count, colour] : counts) {
        running += total ? count / static_cast<double>(total) : 0.0;
        // Rounds the running sum, not each share, so the dots always add up. Counts of 1, 1, 1 on
        // 8 dots end at 3, 5 and 8, giving 3, 2 and 3 dots; rounding each share by itself would
        // ask for 9.
        const auto end = static_cast<std::size_t>(std::lround(running * n));
        for (; at < end && at < dots.size(); ++at)
            if (auto* image = dots[at]->get_component<rt::Image>()) image->color = colour;
    }
    // With a total of zero nothing was coloured above, so the whole ring becomes unlit here.
    for (; at < dots.size(); ++at)
        if (auto* image = dots[at]->get_component<rt::Image>()) image->color = unlit;
}

void set_bar(rt::SceneObject* bar, float length) {
    auto* image = bar->get_component<rt::Image>();
    if (!image) return;
    image->rect.z = std::max(length, 0.0f);
    // A bar of no length is switched off rather than drawn with zero width.
    bar->set_active(length > 0.0f);
}

}  // namespace

void JournalScreen::fill_stats() {
    // Left empty for the whole journal, so that there is no lower limit in time.
    std::optional<std::time_t> since;
    const std::time_t now = platform::device(engine()).now();
    if (period_ == 1) since = now - 30 * day_seconds;
    if (period_ == 2) since = now - 7 * day_seconds;
    // Counts all_entries_, so a filter on the list does not change the figures. The result is kept
    // because stats_card looks up the clicked place in it, and it must be the same list the
    // pictures were drawn from.
    stats_now_ = journal_stats(all_entries_, since, top_places);
    const JournalStats& st = stats_now_;

    const char* periods[3] = {"period_all", "period_30", "period_7"};
    for (std::size_t k = 0; k < 3; ++k) {
        set_text(period_labels[k], word(periods[k]));
        if (auto* image = period_buttons[k]->get_component<rt::Image>())
            image->color = static_cast<int>(k) == period_ ? glm::vec4(0.55f, 0.40f, 0.16f, 0.95f) : button_colour;
    }
    if (st.readings == 0) {
        set_text(stats_total, word("stats_empty"));
    } else {
        set_text(stats_total, format(st.readings == 1 ? "stats_total_one" : "stats_total",
                                     {{"n", std::to_string(st.readings)}, {"c", std::to_string(st.cards)}}));
    }
    const char* headings[5] = {"stats_kinds", "stats_major", "stats_suits", "stats_most_drawn", "stats_yes_no"};
    for (std::size_t k = 0; k < 5; ++k) set_text(stats_headings[k], word(headings[k]));

    // The longest bar belongs to the most used spread and the others are measured against it:
    // counts 4, 2, 0, 1 give the full length, half, none and a quarter. The 1 avoids dividing by
    // zero when there are no readings.
    const int most_spread = std::max(1, *std::max_element(st.per_spread.begin(), st.per_spread.end()));
    for (std::size_t k = 0; k < spread_count; ++k) {
        set_text(spread_names[k], spread_name(static_cast<int>(k)));
        set_bar(spread_bars[k], bar_length * static_cast<float>(st.per_spread[k]) / static_cast<float>(most_spread));
        set_text(spread_counts[k], std::to_string(st.per_spread[k]));
    }
    const char* suits[4] = {"wands", "cups", "swords", "pentacles"};
    const int most_suit = std::max(1, *std::max_element(st.suits.begin(), st.suits.end()));
    for (std::size_t k = 0; k < 4; ++k) {
        set_text(suit_names[k], word(suits[k]));
        set_bar(suit_bars[k], bar_length * static_cast<float>(st.suits[k]) / static_cast<float>(most_suit));
        set_text(suit_counts[k], std::to_string(st.suits[k]));
    }
    paint_ring(major_ring, {{st.major, gold}, {st.cards - st.major, unlit}});
    // Without cards there is no share to give, so a dash stands in its place.
    set_text(major_value, st.cards ? "<b>" + percent(st.major_share(), language()) + "</b>" : "–");
    set_text(major_chance, format("stats_chance", {{"p", percent(major_share_by_chance, language())}}));

    for (std::size_t k = 0; k < top_cards.size(); ++k) {
        // Places beyond the cards found are hidden with their counts, so nothing stays from a
        // longer period shown before.
        const bool used = k < st.most_drawn.size();
        top_cards[k]->set_active(used);
        top_counts[k]->set_active(used);
        if (!used) continue;
        if (auto* image = top_cards[k]->get_component<rt::Image>()) image->region = face_region(st.most_drawn[k].first);
        set_text(top_counts[k], "× " + std::to_string(st.most_drawn[k].second));
    }
    paint_ring(answer_ring, {{st.yes, answer_colours[0]}, {st.no, answer_colours[1]}, {st.maybe, answer_colours[2]}});
    // The colours written here are answer_colours as hex values (0.45, 0.78, 0.45 is #73c773), so
    // the legend matches the ring. Change both together.
    set_text(answer_legend, "<color=#73c773>●</color> " + word("answer_yes") + " " + std::to_string(st.yes) +
                                "   <color=#db5c4d>●</color> " + word("answer_no") + " " + std::to_string(st.no) +
                                "   <color=#b3a899>●</color> " + word("answer_maybe") + " " + std::to_string(st.maybe));
}

// --- Export and import -------------------------------------------------------------------------

void JournalScreen::ask_export() {
    // Looks at the whole journal, not at the filtered list: an export is possible even while the
    // filter matches nothing.
    if (pending_ != Pending::none || editing_ || all_entries_.empty()) return;
    pending_ = Pending::export_all;
    view_changed();
    // After pending_ is set, because relabel reads it to put the question and the two format names
    // into the dialog.
    relabel();
    confirm->set_active(true);
}

void JournalScreen::ask_export_entry() {
    if (!open_entry_ || pending_ != Pending::none || editing_) return;
    pending_ = Pending::export_entry;
    view_changed();
    relabel();
    confirm->set_active(true);
}

void JournalScreen::export_as(bool markdown) {
    // The whole journal as last loaded, whatever the filter. For a single entry the copy is
    // replaced by that one.
    std::vector<platform::JournalEntry> chosen = all_entries_;
    if (pending_ == Pending::export_entry && open_entry_) chosen = {entries_[*open_entry_]};
    // Remembered before pending_ is cleared, since the file's name still depends on it below.
    const bool one = pending_ == Pending::export_entry;
    view_changed();
    pending_ = Pending::none;
    confirm->set_active(false);
    // With the question gone, this gives the dialog its yes and no back.
    relabel();

    std::time_t now = platform::device(engine()).now();
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    // The time to the second is part of the name, so exports made in different seconds get
    // different names.
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string name = std::string(one ? "reading-" : "journal-") + stamp + (markdown ? ".md" : ".json");
    const std::string content = markdown ? journal_markdown(chosen) : journal_to_json(chosen);
    std::optional<std::string> where = platform::device(engine()).save_document(name, content);
    // On success the notice names the place the device reported, on failure the name that was
    // tried.
    show_notice(where ? format("exported_to", {{"file", *where}}) : format("export_failed", {{"file", name}}));
}

void JournalScreen::import_journal() {
    if (pending_ != Pending::none || editing_) return;
    std::string content, where;
    if (!platform::device(engine()).read_document("journal-import.json", content, where)) {
        // Names the place that was searched if the device gave one, so the user can see where to
        // put the file.
        show_notice(format("import_missing", {{"file", where.empty() ? "journal-import.json" : where}}));
        return;
    }
    show_notice(import_text(content));
}

// Imports the text and returns the sentence for the notice, in failure as well as success. Nothing
// is shown here, so the caller decides what to do with it.
std::string JournalScreen::import_text(const std::string& text) {
    platform::JournalStore* s = store();
    if (!s) return word("journal_unavailable");
    ImportOutcome r = import_into(*s, text);
    // Trouble with the text itself is told apart from a store that failed: the first has its own
    // reason, looked up by key, and its detail goes only to the log.
    if (r.problem != ImportProblem::none) {
        rt::log_warning("[journal] the import was refused: " + r.detail);
        return format("import_refused", {{"why", word(import_problem_key(r.problem))}});
    }
    if (r.store_failed) return format("import_refused", {{"why", word("import_failed")}});
    // An open entry is left as it is, because its index would not survive a reload; the new
    // entries appear when the list is next shown.
    if (is_open() && !open_entry_ && !in_stats_) reload();
    if (in_stats_) {
        reload();
        fill_stats();
    }
    return format("imported", {{"n", std::to_string(r.added)}, {"m", std::to_string(r.already)}});
}

// Writes each entry as a heading, a numbered list of cards and the note as a quotation. It uses
// the words of the present language, unlike entry_json, which writes numbers and stored values.
std::string JournalScreen::journal_markdown(const std::vector<platform::JournalEntry>& only) const {
    std::string out = "# " + word("journal") + "\n";
    for (const platform::JournalEntry& e : only) {
        out += "\n## " + spread_name(e.spread) + " — " + when_text(e.local_time) + "\n\n";
        for (std::size_t k = 0; k < e.cards.size(); ++k) {
            PositionTexts t = position_texts(e, static_cast<int>(k));
            out += std::to_string(k + 1) + ". **" + t.title + "**: " + t.card_name;
            if (e.spread == static_cast<int>(Spread::yes_no) && !t.subtitle.empty()) out += " — " + t.subtitle;
            out += "\n";
            // The meaning stays inside its list item, every line of it.
            std::string lines = t.meaning;
            // Three spaces after each line break keep the following lines in the list item. The
            // search resumes 4 characters on, past the break and the spaces; starting at the same
            // place would find the same break for ever.
            for (std::size_t at = lines.find('\n'); at != std::string::npos; at = lines.find('\n', at + 4))
                lines.replace(at, 1, "\n   ");
            if (!lines.empty()) out += "   " + lines + "\n";
        }
        if (!e.note.empty()) {
            out += "\n**" + word("note") + "**\n\n";
            std::size_t at = 0;
            // Each line of the note gets its own quotation mark. The loop handles the lines that
            // end in a break and the statement after it the rest: "a\nb" gives "> a" and "> b".
            for (std::size_t end; (end = e.note.find('\n', at)) != std::string::npos; at = end + 1)
                out += "> " + e.note.substr(at, end - at) + "\n";
            out += "> " + e.note.substr(at) + "\n";
        }
    }
    return out;
}

nlohmann::json JournalScreen::entry_json(const platform::JournalEntry& e) {
    nlohmann::json cards = nlohmann::json::array();
    for (const platform::JournalCard& c : e.cards) {
        nlohmann::json card{{"position", c.position}, {"face", c.face}};
        // Only a yes or no reading has an answer, so other cards are written without that key
        // instead of with an empty one.
        if (static_cast<Spread>(e.spread) == Spread::yes_no) card["answer"] = c.answer;
        cards.push_back(std::move(card));
    }
    return {{"id", e.id},     {"uid", e.uid},   {"time", e.local_time},     {"spread", e.spread},
            {"pile", e.pile}, {"note", e.note}, {"cards", std::move(cards)}};
}

void JournalScreen::dump_state(nlohmann::json& out) const {
    OverlayScreen::dump_state(out);
    // Names the innermost layer, tested in the order back leaves them: a note being edited has an
    // entry open under it and must still be reported as "note".
    out["view"] = editing_                    ? "note"
                  : pending_ != Pending::none ? "confirm"
                  : in_stats_                 ? "stats"
                  : open_entry_               ? "entry"
                                              : "list";
    if (editing_) {
        out["note_text"] = editor_.text();
        out["caret"] = editor_.caret();
        out["selection"] = editor_.selected_text();
        out["composition"] = editor_.composition();
    }
    if (filter_.spread >= 0) out["filter_spread"] = filter_.spread;
    if (filter_.face >= 0) out["filter_face"] = filter_.face;
    if (in_stats_) {
        out["period"] = period_;
        out["stats"] = {
            {"readings", stats_now_.readings}, {"cards", stats_now_.cards}, {"per_spread", stats_now_.per_spread},
            {"major", stats_now_.major},       {"suits", stats_now_.suits}, {"most_drawn", stats_now_.most_drawn},
            {"yes", stats_now_.yes},           {"no", stats_now_.no},       {"maybe", stats_now_.maybe}};
    }
    out["entries"] = entries_.size();
    out["first_row"] = first_row_;
    out["selected"] = selected_;
    out["position"] = position_;
    // The id names the entry itself; its index in the list changes with the filter and with new
    // readings.
    if (open_entry_) out["entry_id"] = entries_[*open_entry_].id;
}

}  // namespace game
