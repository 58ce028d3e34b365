#include "journal/deck_screen.h"

#include <algorithm>
#include <cmath>

#include "reading/principal.h"
#include "runtime/builtin/button.h"
#include "runtime/builtin/image.h"
#include "runtime/builtin/text.h"
#include "runtime/engine/engine.h"

namespace game {
namespace {

constexpr int deck_size = 78;
// The groups in gallery order: first face and number of cards.
struct Group {
    int first_face;
    int count;
    const char* word;  // key of its heading in the "screens" table
};
constexpr Group groups[] = {
    {56, 22, "major_arcana"}, {0, 14, "wands"}, {14, 14, "cups"}, {28, 14, "swords"}, {42, 14, "pentacles"},
};
constexpr int group_count = 5;

// The group of a gallery index and the index within it.
std::pair<int, int> group_of(int gallery_index) {
    int g = 0;
    while (g + 1 < group_count && gallery_index >= groups[g].count) gallery_index -= groups[g++].count;
    return {g, gallery_index};
}

const char* const section_words[6] = {"key_phrases", "meaning", "love_past", "love_present", "love_future", "yes_no"};

}  // namespace

void DeckScreen::describe(rt::ComponentSchema<DeckScreen>& s) {
    describe_overlay(s);
    s.field("cards", &DeckScreen::cards).exactly(deck_size).with_component("image");
    s.field("headers", &DeckScreen::headers).exactly(group_count).with_component("text");
    s.field("selection", &DeckScreen::selection).with_component("image");
    s.field("title", &DeckScreen::title).with_component("text");
    s.field("gallery", &DeckScreen::gallery);
    s.field("detail", &DeckScreen::detail);
    s.field("detail_card", &DeckScreen::detail_card).with_component("image");
    s.field("detail_name", &DeckScreen::detail_name).with_component("text");
    s.field("section_titles", &DeckScreen::section_titles).exactly(6).with_component("text");
    s.field("section_texts", &DeckScreen::section_texts).exactly(6).with_component("text");
    s.field("viewport", &DeckScreen::viewport);
    s.field("thumb_size", &DeckScreen::thumb_size);
    s.field("gap", &DeckScreen::gap);
    s.field("header_height", &DeckScreen::header_height);
    s.field("columns", &DeckScreen::columns);
    s.check([](const DeckScreen& d, rt::CheckContext& ctx) {
        if (!d.panel) ctx.issue(rt::LoadError::dangling_reference, "panel", "no object set");
        if (!d.gallery) ctx.issue(rt::LoadError::dangling_reference, "gallery", "no object set");
        if (!d.detail) ctx.issue(rt::LoadError::dangling_reference, "detail", "no object set");
        if (d.columns < 1) ctx.issue(rt::LoadError::bad_content, "columns", "needs at least one column");
    });
    s.message("show_card", &DeckScreen::show_card);
    s.message("next_card", &DeckScreen::next_card);
    s.message("previous_card", &DeckScreen::previous_card);
    s.message("show_gallery", &DeckScreen::show_gallery);
}

const std::array<int, 78>& DeckScreen::gallery_order() {
    static const std::array<int, 78> order = [] {
        std::array<int, 78> o{};
        int n = 0;
        for (const Group& g : groups)
            for (int k = 0; k < g.count; ++k) o[static_cast<std::size_t>(n++)] = g.first_face + k;
        return o;
    }();
    return order;
}

void DeckScreen::on_open() { show_gallery(); }

void DeckScreen::relabel() {
    set_text(title, word("deck"));
    for (int g = 0; g < group_count; ++g) set_text(headers[static_cast<std::size_t>(g)], word(groups[g].word));
    for (std::size_t k = 0; k < section_titles.size(); ++k) set_text(section_titles[k], word(section_words[k]));
    if (shown_ >= 0) fill_detail();
}

void DeckScreen::back() {
    if (shown_ >= 0) {
        show_gallery();
    } else {
        close();
    }
}

void DeckScreen::handle_input() {
    rt::Input& input = engine().input();
    if (input.scroll() != 0.0f && shown_ < 0) scroll_by(input.scroll());
    if (shown_ >= 0) {
        if (take("left")) previous_card();
        if (take("right")) next_card();
        return;
    }
    int moved = selected_;
    if (take("left")) moved = std::max(0, selected_ - 1);
    if (take("right")) moved = std::min(deck_size - 1, selected_ + 1);
    if (moved != selected_) {
        selected_ = moved;
        reveal_selection();
    }
    if (take("up")) move_selection_vertically(-1);
    if (take("down")) move_selection_vertically(1);
    if (take("page_up")) scroll_by(-viewport.w * 0.8f);
    if (take("page_down")) scroll_by(viewport.w * 0.8f);
    if (take("return") || take("keypad_enter")) show_card(gallery_order()[static_cast<std::size_t>(selected_)]);
}

void DeckScreen::show_card(int face) {
    if (face < 0 || face >= deck_size) return;
    shown_ = face;
    view_changed();
    const auto& order = gallery_order();
    selected_ = static_cast<int>(std::find(order.begin(), order.end(), face) - order.begin());
    gallery->set_active(false);
    detail->set_active(true);
    fill_detail();
}

void DeckScreen::next_card() {
    if (shown_ < 0) return;
    show_card(gallery_order()[static_cast<std::size_t>((selected_ + 1) % deck_size)]);
}

void DeckScreen::previous_card() {
    if (shown_ < 0) return;
    show_card(gallery_order()[static_cast<std::size_t>((selected_ + deck_size - 1) % deck_size)]);
}

void DeckScreen::show_gallery() {
    shown_ = -1;
    view_changed();
    detail->set_active(false);
    gallery->set_active(true);
    reveal_selection();
}

void DeckScreen::fill_detail() {
    std::vector<std::string> f = card_fields(shown_);
    if (auto* image = detail_card->get_component<rt::Image>()) image->region = face_region(shown_);
    set_text(detail_name, f[0]);
    // Key phrases, the general meaning, love past / present / future, then the yes/no text.
    for (std::size_t k = 0; k < 5; ++k) set_text(section_texts[k], f[1 + k]);
    std::string answer = answer_word(f[7]);
    set_text(section_titles[5], answer.empty() ? word("yes_no") : label(word("yes_no"), answer));
    set_text(section_texts[5], f[6]);
}

float DeckScreen::header_top(int group) const {
    float y = 0.0f;
    for (int g = 0; g < group; ++g) {
        int rows = (groups[g].count + columns - 1) / columns;
        y += header_height + static_cast<float>(rows) * (thumb_size.y + gap);
    }
    return y;
}

glm::vec2 DeckScreen::item_place(int gallery_index) const {
    auto [g, k] = group_of(gallery_index);
    float grid_width = static_cast<float>(columns) * (thumb_size.x + gap) - gap;
    float left = viewport.x + std::max(0.0f, (viewport.z - grid_width) * 0.5f);
    return {left + static_cast<float>(k % columns) * (thumb_size.x + gap),
            header_top(g) + header_height + static_cast<float>(k / columns) * (thumb_size.y + gap)};
}

float DeckScreen::content_height() const { return header_top(group_count) - gap; }

void DeckScreen::scroll_by(float canvas_units) {
    scroll_ = std::clamp(scroll_ + canvas_units, 0.0f, std::max(0.0f, content_height() - viewport.w));
    lay_out();
}

void DeckScreen::reveal_selection() {
    float top = item_place(selected_).y;
    // A card at the top of its group brings its heading into view as well.
    if (group_of(selected_).second < columns) top -= header_height;
    float bottom = item_place(selected_).y + thumb_size.y;
    if (top < scroll_) scroll_ = top;
    if (bottom > scroll_ + viewport.w) scroll_ = bottom - viewport.w;
    scroll_by(0.0f);
}

void DeckScreen::move_selection_vertically(int direction) {
    glm::vec2 at = item_place(selected_);
    int best = -1;
    float best_row = 0.0f, best_dx = 0.0f;
    for (int i = 0; i < deck_size; ++i) {
        glm::vec2 p = item_place(i);
        float dy = (p.y - at.y) * static_cast<float>(direction);
        if (dy <= 0.0f) continue;
        float dx = std::abs(p.x - at.x);
        // The nearest row in that direction, then the nearest column in it.
        if (best < 0 || dy < best_row - 0.5f || (std::abs(dy - best_row) < 0.5f && dx < best_dx)) {
            best = i;
            best_row = dy;
            best_dx = dx;
        }
    }
    if (best >= 0) {
        selected_ = best;
        reveal_selection();
    }
}

void DeckScreen::lay_out() {
    auto inside = [&](float top, float height) {
        return top >= scroll_ - 0.01f && top + height <= scroll_ + viewport.w + 0.01f;
    };
    for (int g = 0; g < group_count; ++g) {
        rt::SceneObject* h = headers[static_cast<std::size_t>(g)];
        float top = header_top(g);
        h->set_active(inside(top, header_height));
        if (auto* t = h->get_component<rt::Text>())
            t->rect = {viewport.x, viewport.y + top - scroll_, viewport.z, header_height};
    }
    const auto& order = gallery_order();
    for (int i = 0; i < deck_size; ++i) {
        rt::SceneObject* c = cards[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])];
        glm::vec2 p = item_place(i);
        c->set_active(inside(p.y, thumb_size.y));
        set_rect(c, {p.x, viewport.y + p.y - scroll_, thumb_size.x, thumb_size.y});
        if (auto* image = c->get_component<rt::Image>())
            image->region = face_region(order[static_cast<std::size_t>(i)]);
    }
    glm::vec2 s = item_place(selected_);
    selection->set_active(inside(s.y, thumb_size.y));
    constexpr float frame = 5.0f;
    set_rect(selection,
             {s.x - frame, viewport.y + s.y - scroll_ - frame, thumb_size.x + 2 * frame, thumb_size.y + 2 * frame});
}

void DeckScreen::dump_state(nlohmann::json& out) const {
    OverlayScreen::dump_state(out);
    out["view"] = shown_ >= 0 ? "card" : "gallery";
    out["shown"] = shown_;
    out["selected_face"] = gallery_order()[static_cast<std::size_t>(selected_)];
    out["scroll"] = scroll_;
    int visible = 0;
    for (const rt::SceneObject* c : cards) visible += c && c->active_self();
    out["visible_cards"] = visible;
}

}  // namespace game
