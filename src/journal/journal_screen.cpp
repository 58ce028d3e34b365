#include "journal/journal_screen.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>

#include "cards/carta.h"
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

constexpr int max_positions = 10;

// Where each position's card lies in the entry view, by spread (canvas units, top-left), and
// the size of its card. The cross mirrors the table: 1 beside 0, 2 below, 3 left, 4 above,
// 5 right, the staff of four from the bottom up.
struct SlotLayout {
    glm::vec2 size;
    std::vector<glm::vec2> places;
};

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
    return layouts[std::clamp(spread, 0, spread_count - 1)];
}

glm::vec4 rect_of(const rt::SceneObject* o) {
    if (auto* image = o->get_component<rt::Image>()) return image->rect;
    return {};
}

glm::vec4 framed(glm::vec4 r, float frame) { return {r.x - frame, r.y - frame, r.z + 2 * frame, r.w + 2 * frame}; }

// Whether `text` opens with `word` as a whole word: "No. Algo..." opens with "No", "Nota" does not.
bool opens_with_word(const std::string& text, const std::string& word) {
    if (word.empty() || !text.starts_with(word)) return false;
    if (text.size() == word.size()) return true;
    const auto next = static_cast<unsigned char>(text[word.size()]);
    return next < 0x80 && !std::isalnum(next);
}

}  // namespace

void JournalScreen::describe(rt::ComponentSchema<JournalScreen>& s) {
    describe_overlay(s);
    s.field("title", &JournalScreen::title).with_component("text");
    s.field("list", &JournalScreen::list);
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
    s.field("copy_label", &JournalScreen::copy_label).with_component("text");
    s.field("delete_label", &JournalScreen::delete_label).with_component("text");
    s.field("confirm", &JournalScreen::confirm);
    s.field("confirm_text", &JournalScreen::confirm_text).with_component("text");
    s.field("yes_label", &JournalScreen::yes_label).with_component("text");
    s.field("no_label", &JournalScreen::no_label).with_component("text");
    s.check([](const JournalScreen& j, rt::CheckContext& ctx) {
        for (auto [o, name] :
             {std::pair{j.panel, "panel"}, {j.list, "list"}, {j.entry, "entry"}, {j.confirm, "confirm"}})
            if (!o) ctx.issue(rt::LoadError::dangling_reference, name, "no object set");
        if (j.row_when.size() != j.rows.size() || j.row_what.size() != j.rows.size())
            ctx.issue(rt::LoadError::bad_size, "row_when", "needs one text of each kind per row");
    });
    s.message("record_reading", &JournalScreen::record_reading);
    s.message("open_entry", &JournalScreen::open_entry);
    s.message("show_position", &JournalScreen::show_position);
    s.message("show_list", &JournalScreen::show_list);
    s.message("copy_entry", &JournalScreen::copy_entry);
    s.message("ask_delete", &JournalScreen::ask_delete);
    s.message("ask_clear", &JournalScreen::ask_clear);
    s.message("confirm_yes", &JournalScreen::confirm_yes);
    s.message("confirm_no", &JournalScreen::confirm_no);
}

platform::JournalStore* JournalScreen::store() const {
    platform::JournalStore* s = engine().services().find<platform::JournalStore>();
    return s && s->is_available() ? s : nullptr;
}

void JournalScreen::record_reading() {
    const principal& p = table_controller();
    if (!is_spread(p.num_interpretacion)) return;
    platform::JournalEntry e;
    std::time_t now = platform::device(engine()).now();
    std::tm local{};
    localtime_r(&now, &local);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%S", &local);
    e.local_time = when;
    e.spread = p.num_interpretacion;
    e.pile = p.escojido;
    int count = std::min<int>(principal::cards_per_spread[e.spread], static_cast<int>(p.cartas_cruz.size()));
    for (int k = 0; k < count; ++k) {
        const rt::SceneObject* o = p.cartas_cruz[static_cast<std::size_t>(k)];
        const carta* c = o ? o->get_component<carta>() : nullptr;
        if (!c) continue;
        e.cards.push_back(
            {k, c->num, static_cast<Spread>(e.spread) == Spread::yes_no ? p.yes_no_answer() : std::string()});
    }
    if (platform::JournalStore* s = store()) s->add(e);
    if (is_open() && !open_entry_) reload();
}

void JournalScreen::reload() {
    platform::JournalStore* s = store();
    entries_ = s ? s->entries() : std::vector<platform::JournalEntry>{};
    selected_ = std::clamp(selected_, 0, std::max(0, static_cast<int>(entries_.size()) - 1));
    fill_list();
}

void JournalScreen::on_open() {
    selected_ = 0;
    first_row_ = 0;
    scroll_carry_ = 0.0f;
    show_list();
}

void JournalScreen::show_list() {
    view_changed();
    open_entry_.reset();
    pending_ = Pending::none;
    confirm->set_active(false);
    entry->set_active(false);
    list->set_active(true);
    reload();
}

void JournalScreen::select_row(int index) {
    if (entries_.empty()) return;
    selected_ = std::clamp(index, 0, static_cast<int>(entries_.size()) - 1);
    const int n = static_cast<int>(rows.size());
    if (selected_ < first_row_) first_row_ = selected_;
    if (selected_ >= first_row_ + n) first_row_ = selected_ - n + 1;
    fill_list();
}

void JournalScreen::fill_list() {
    const int n = static_cast<int>(rows.size());
    first_row_ = std::clamp(first_row_, 0, std::max(0, static_cast<int>(entries_.size()) - n));
    for (int r = 0; r < n; ++r) {
        auto i = static_cast<std::size_t>(first_row_ + r);
        bool used = i < entries_.size();
        rows[static_cast<std::size_t>(r)]->set_active(used);
        if (!used) continue;
        const platform::JournalEntry& e = entries_[i];
        std::string cards;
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
    empty_note->set_active(empty);
    set_text(empty_note, word(store() ? "journal_empty" : "journal_unavailable"));
    clear_control->set_active(!empty);
    int row = selected_ - first_row_;
    row_selection->set_active(!empty && row >= 0 && row < n);
    if (!empty && row >= 0 && row < n)
        set_rect(row_selection, framed(rect_of(rows[static_cast<std::size_t>(row)]), 4.0f));
}

void JournalScreen::open_entry(int row) {
    if (pending_ != Pending::none) return;  // the confirmation answers first
    auto i = static_cast<std::size_t>(first_row_ + row);
    if (row < 0 || i >= entries_.size()) return;
    selected_ = static_cast<int>(i);
    open_entry_ = i;
    view_changed();
    position_ = 0;
    list->set_active(false);
    confirm->set_active(false);
    entry->set_active(true);
    fill_entry();
}

void JournalScreen::show_position(int position) {
    if (!open_entry_ || pending_ != Pending::none) return;
    const platform::JournalEntry& e = entries_[*open_entry_];
    if (position < 0 || static_cast<std::size_t>(position) >= e.cards.size()) return;
    position_ = position;
    fill_entry();
}

void JournalScreen::lay_out_slots(int spread, std::size_t count) {
    const SlotLayout& layout = slot_layout(spread);
    for (std::size_t k = 0; k < slots.size(); ++k) {
        bool used = k < count && k < layout.places.size();
        slots[k]->set_active(used);
        if (used) set_rect(slots[k], {layout.places[k].x, layout.places[k].y, layout.size.x, layout.size.y});
    }
}

void JournalScreen::fill_entry() {
    if (!open_entry_) return;
    const platform::JournalEntry& e = entries_[*open_entry_];
    set_text(entry_heading, "<b>" + spread_name(e.spread) + "</b>\n" + when_text(e.local_time));
    lay_out_slots(e.spread, e.cards.size());
    for (std::size_t k = 0; k < e.cards.size() && k < slots.size(); ++k)
        if (auto* image = slots[k]->get_component<rt::Image>()) image->region = face_region(e.cards[k].face);
    bool has_card = static_cast<std::size_t>(position_) < e.cards.size();
    slot_selection->set_active(has_card);
    if (has_card) set_rect(slot_selection, framed(rect_of(slots[static_cast<std::size_t>(position_)]), 5.0f));
    PositionTexts t = has_card ? position_texts(e, position_) : PositionTexts{};
    set_text(position_title, t.title);
    set_text(position_subtitle, t.subtitle);
    set_text(card_name, t.card_name);
    set_text(meaning, t.meaning);
}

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
            t.subtitle = answer_word(c.answer);
            t.meaning = f[6];
            break;
        case Spread::day:
            t.title = table_entry(menu, 3);
            t.subtitle = when_text(e.local_time);
            t.meaning = f[2];
            break;
        default: break;
    }
    return t;
}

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
    return out;
}

void JournalScreen::copy_entry() {
    if (!open_entry_ || pending_ != Pending::none) return;
    platform::device(engine()).copy_text(entry_text(entries_[*open_entry_]));
}

void JournalScreen::ask_delete() {
    if (!open_entry_ || pending_ != Pending::none) return;
    pending_ = Pending::delete_entry;
    view_changed();
    set_text(confirm_text, word("confirm_delete"));
    confirm->set_active(true);
}

void JournalScreen::ask_clear() {
    if (entries_.empty() || pending_ != Pending::none) return;
    pending_ = Pending::clear_all;
    view_changed();
    set_text(confirm_text, word("confirm_clear"));
    confirm->set_active(true);
}

void JournalScreen::confirm_yes() {
    platform::JournalStore* s = store();
    if (s && pending_ == Pending::delete_entry && open_entry_) s->remove(entries_[*open_entry_].id);
    if (s && pending_ == Pending::clear_all) s->clear();
    if (pending_ != Pending::none) show_list();
}

void JournalScreen::confirm_no() {
    view_changed();
    pending_ = Pending::none;
    confirm->set_active(false);
}

void JournalScreen::back() {
    if (pending_ != Pending::none) {
        confirm_no();
    } else if (open_entry_) {
        show_list();
    } else {
        close();
    }
}

void JournalScreen::handle_input() {
    if (pending_ != Pending::none) {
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
        scroll_carry_ -= static_cast<float>(whole) * row_height;
        const int wanted = first_row_ + whole;
        first_row_ = wanted;
        fill_list();
        if (first_row_ != wanted) scroll_carry_ = 0.0f;  // at an end, scrolling past it is dropped
        selected_ = std::clamp(selected_, first_row_, first_row_ + static_cast<int>(rows.size()) - 1);
        fill_list();
    }
    if (take("up")) select_row(selected_ - 1);
    if (take("down")) select_row(selected_ + 1);
    if (take("page_up")) select_row(selected_ - static_cast<int>(rows.size()));
    if (take("page_down")) select_row(selected_ + static_cast<int>(rows.size()));
    if (!entries_.empty() && (take("return") || take("keypad_enter"))) open_entry(selected_ - first_row_);
}

void JournalScreen::relabel() {
    set_text(title, word("journal"));
    set_text(clear_label, word("clear_journal"));
    set_text(copy_label, word("copy"));
    set_text(delete_label, word("delete"));
    set_text(yes_label, word("yes"));
    set_text(no_label, word("no"));
    if (pending_ == Pending::delete_entry) set_text(confirm_text, word("confirm_delete"));
    if (pending_ == Pending::clear_all) set_text(confirm_text, word("confirm_clear"));
    if (is_open()) {
        fill_list();
        fill_entry();
    }
}

std::string JournalScreen::spread_name(int spread) const {
    const principal& p = table_controller();
    return table_entry(per_language(language(), p.menu0, p.menu1, p.menu2), static_cast<std::size_t>(spread));
}

std::string JournalScreen::when_text(const std::string& local_time) const {
    std::optional<std::time_t> t = platform::parse_local_time(local_time);
    if (!t) return local_time;
    std::tm local{};
    localtime_r(&*t, &local);
    char clock[8];
    std::strftime(clock, sizeof clock, "%H:%M", &local);
    // The table's "date_and_time" says how the language joins the two ("{date}, {time}",
    // "{date} à {time}").
    std::string text = word("date_and_time");
    if (text.find("{date}") == std::string::npos || text.find("{time}") == std::string::npos) text = "{date}, {time}";
    text.replace(text.find("{time}"), 6, clock);
    text.replace(text.find("{date}"), 6, platform::format_long_date(*t, platform::device(engine()).ui_culture()));
    return text;
}

nlohmann::json JournalScreen::entry_json(const platform::JournalEntry& e) {
    nlohmann::json cards = nlohmann::json::array();
    for (const platform::JournalCard& c : e.cards) {
        nlohmann::json card{{"position", c.position}, {"face", c.face}};
        if (static_cast<Spread>(e.spread) == Spread::yes_no) card["answer"] = c.answer;
        cards.push_back(std::move(card));
    }
    return {{"id", e.id}, {"time", e.local_time}, {"spread", e.spread}, {"pile", e.pile}, {"cards", std::move(cards)}};
}

void JournalScreen::dump_state(nlohmann::json& out) const {
    OverlayScreen::dump_state(out);
    out["view"] = pending_ != Pending::none ? "confirm" : open_entry_ ? "entry" : "list";
    out["entries"] = entries_.size();
    out["first_row"] = first_row_;
    out["selected"] = selected_;
    out["position"] = position_;
    if (open_entry_) out["entry_id"] = entries_[*open_entry_].id;
}

}  // namespace game
