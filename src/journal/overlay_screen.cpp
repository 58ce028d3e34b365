/*
 * Swaps a panel with the home panel and runs it while it shows. open() and close() do the swap;
 * update() refreshes labels after a language change, passes keys to back() or handle_input(), and
 * repeats the layout when the canvas or touch size differs from the last one used. The frame is
 * placed before the content, because that step computes the area the content may use. Language,
 * card texts and the home panel are reached through the table object, so it must be set first.
 */
#include "journal/overlay_screen.h"

#include "reading/card_texts.h"
#include "reading/principal.h"
#include "runtime/builtin/button.h"
#include "runtime/builtin/image.h"
#include "runtime/builtin/text.h"
#include "runtime/core/log.h"
#include "runtime/engine/engine.h"

namespace game {

void OverlayScreen::open() {
    // A second pass would record the home panel as inactive, since the first one hid it, and
    // close() would then leave it hidden.
    if (open_) return;
    open_ = true;
    view_changed();
    rt::SceneObject& home = table_controller().panel_home->object();
    home_was_active_ = home.active_self();
    home.set_active(false);
    panel->set_active(true);
    lay_out_frame();
    lay_out_content();
    on_open();
    // Comes after on_open(), which runs the derived screen's own code and may change what
    // back_closes() answers.
    label_close_control();
}

void OverlayScreen::close() {
    if (!open_) return;
    open_ = false;
    panel->set_active(false);
    table_controller().panel_home->object().set_active(home_was_active_);
}

void OverlayScreen::update() {
    // Runs while closed too, because the home label belongs to the home screen. The stored
    // language starts at -1, so the first update with a real language fills the labels.
    if (language() != labelled_language_) {
        labelled_language_ = language();
        set_text(home_label, word(home_label_key()));
        relabel();
    }
    if (!open_) return;
    // While this is set, view_changed() leaves the frame mark alone, so a view change made by one
    // key does not make take() refuse the others in this update.
    in_update_ = true;
    if (take("escape")) {
        back();
    } else {
        handle_input();
    }
    in_update_ = false;
    // The key handling above may have closed the screen, so open_ is tested again before any
    // layout.
    if (open_ && (canvas_size() != laid_out_for_ || engine().min_touch_size() != laid_out_reach_)) {
        lay_out_frame();
        lay_out_content();
    }
    if (open_) label_close_control();
}

glm::vec2 OverlayScreen::canvas_size() const { return engine().canvas_size(); }

void OverlayScreen::lay_out_frame() {
    // Margins of the frame, in canvas units; the banner (448 units wide, 92 high) sits at the
    // top centre, so the title keeps left of it and the close control right of it.
    constexpr float edge = 20.0f, inset = 40.0f, top_row = 26.0f, row_height = 56.0f, box_top = 104.0f;
    constexpr float banner_half_width = 224.0f, banner_gap = 12.0f, close_size = 56.0f;
    const glm::vec2 size = canvas_size();
    laid_out_for_ = size;
    laid_out_reach_ = engine().min_touch_size();
    place(backdrop, {0.0f, 0.0f, size.x, size.y});
    place(box, {edge, box_top, size.x - 2 * edge, size.y - box_top - edge});
    const float close_x = size.x - inset - close_size;
    // With no padding the label gets the control's full width.
    place(close_control, {close_x, top_row, close_size, close_size}, 0.0f);
    // On a canvas 1280 wide, close_x is 1184 and the title ends at 640 - 224 - 12 = 404, which
    // leaves it 364 units. On one 500 wide the end falls at 14, left of the inset, and the width
    // is held at 0 instead of going negative.
    const float title_right = std::min(size.x * 0.5f - banner_half_width, close_x) - banner_gap;
    place(heading(), {inset, top_row, std::max(0.0f, title_right - inset), row_height});
    // Starts 16 units below the box's top and ends 12 above its bottom: a canvas 720 high gives y
    // 120 and height 568, ending at 688 where the box ends at 700.
    content_ = {inset, box_top + 16.0f, size.x - 2 * inset, size.y - box_top - 16.0f - edge - 12.0f};
}

void OverlayScreen::label_close_control() {
    // A cross closes; where the control goes back a step it shows an arrow pointing back.
    const bool closes = back_closes();
    set_text(close_label, closes ? "\u2715" : "\u2190");
    if (auto* button = close_control ? close_control->get_component<rt::Button>() : nullptr)
        button->name_key = closes ? "close_screen" : "back";
}

void OverlayScreen::place(rt::SceneObject* o, glm::vec4 rect, float pad) {
    if (!o) return;
    constexpr glm::vec2 top_left{0.0f, 0.0f};
    set_rect(o, rect);
    if (o->get_component<rt::Button>()) {
        for (const auto& child : o->children()) {
            if (auto* label = child->get_component<rt::Text>()) {
                // The label's rect is in canvas coordinates like its control's, not relative to
                // it: x 100 and width 200 with pad 10 give x 110 and width 180.
                label->rect = {rect.x + pad, rect.y, std::max(0.0f, rect.z - 2 * pad), rect.w};
                label->anchor = top_left;
            }
            // A control's own picture (an icon) keeps its place inside the control.
        }
    } else if (auto* text = o->get_component<rt::Text>()) {
        text->rect = rect;
        text->anchor = top_left;
    }
}

void OverlayScreen::dump_state(nlohmann::json& out) const { out["open"] = open_; }

bool OverlayScreen::take(const char* key) {
    // Tested before take_key(), so a refused key is not taken from the input here.
    if (engine().clock().frame_count() == changed_frame_) return false;
    return engine().input().take_key(key);
}

void OverlayScreen::view_changed() {
    // Changes made by the keys themselves do not count: those keys were read on purpose.
    if (!in_update_) changed_frame_ = engine().clock().frame_count();
}

void OverlayScreen::check_before_table(rt::CheckContext& ctx) const {
    if (!table) return;  // reported by the field's own check
    // Walks the objects in scene order and stops at whichever comes first, this screen or the
    // table; an issue is raised when it is the table.
    for (const rt::SceneObject* o : scene().all_objects()) {
        if (o == &object()) return;
        if (o == table) {
            ctx.issue(
                rt::LoadError::bad_content, "table",
                "\"" + table->path() + "\" comes before this screen in the scene; the screen must see the keys first");
            return;
        }
    }
}

// Dereferences without a test, so `table` must be set and carry a `principal`.
principal& OverlayScreen::table_controller() const { return *table->get_component<principal>(); }

int OverlayScreen::language() const { return table_controller().idioma; }

std::string OverlayScreen::word(const std::string& key) const {
    if (tables_.empty()) {
        for (const rt::TextAsset& asset : strings) {
            nlohmann::json j = nlohmann::json::parse(asset.text, nullptr, /*allow_exceptions=*/false);
            if (j.is_discarded()) rt::log_error("[screens] " + asset.path + ": not a JSON string table");
            // A table that failed to parse is still stored, so that positions keep matching
            // language numbers; lookups in it then give an empty string.
            tables_.push_back(std::move(j));
        }
    }
    int k = language();
    if (k < 0 || static_cast<std::size_t>(k) >= tables_.size()) return {};
    const nlohmann::json& t = tables_[static_cast<std::size_t>(k)];
    if (!t.is_object()) return {};
    // The screens' own words first, then the words the interface shares with the window.
    for (const char* part : {"screens", "interface"}) {
        auto at = t.find(part);
        if (at == t.end() || !at->is_object()) continue;
        auto w = at->find(key);
        if (w != at->end() && w->is_string()) return w->get<std::string>();
    }
    return {};
}

std::vector<std::string> OverlayScreen::card_fields(int face) const {
    const principal& p = table_controller();
    int k = language();
    // Eight empty fields stand in when the language has no card texts, so the result is not an
    // empty list.
    if (k < 0 || static_cast<std::size_t>(k) >= p.info_txt.size()) return std::vector<std::string>(8);
    return game::card_fields(p.info_txt[static_cast<std::size_t>(k)].text, face);
}

std::string OverlayScreen::answer_word(const std::string& code) const {
    if (code == "1") return word("answer_yes");
    if (code == "0") return word("answer_no");
    if (code == "-1") return word("answer_maybe");
    return code;
}

std::string OverlayScreen::label(const std::string& title, const std::string& value) const {
    std::string colon = word("colon");
    if (colon.empty()) colon = ":";
    return title + colon + (value.empty() ? "" : " " + value);
}

void OverlayScreen::set_rect(rt::SceneObject* o, glm::vec4 rect) {
    constexpr glm::vec2 top_left{0.0f, 0.0f};
    if (auto* image = o->get_component<rt::Image>()) {
        image->rect = rect;
        image->anchor = top_left;
    }
    if (auto* button = o->get_component<rt::Button>()) {
        button->rect = rect;
        button->anchor = top_left;
    }
}

void OverlayScreen::set_text(rt::SceneObject* o, const std::string& text) {
    if (!o) return;
    if (auto* t = o->get_component<rt::Text>()) t->text = text;
}

}  // namespace game
