/*
 * Shows the card gallery and the one-card view, with shown_ deciding which of them is active, how
 * input is read and what going back does. In the gallery, input changes selected_ or scroll_,
 * scroll_by() clamps the offset, and lay_out() then places thumbnails, headings, frame and scroll
 * bar. In the card view, show_card() turns a face into its gallery index, fill_detail() sets the
 * texts, and only then does lay_out_detail() measure and place them. Gallery indexes and face
 * numbers are different orders: selected_ holds the first, shown_ the second, and gallery_order()
 * converts between them. Both views share one scroll bar, so each layout sets it up again.
 */
#include "journal/deck_screen.h"

#include <algorithm>
#include <cmath>

#include "reading/principal.h"
#include "runtime/builtin/button.h"
#include "runtime/builtin/clip.h"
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
// The order here is the gallery's order and must match the order of the headers list. Faces are
// numbered differently: the first gallery card is face 56, and the wands at faces 0 to 13 take
// gallery indexes 22 to 35.
constexpr Group groups[] = {
    {56, 22, "major_arcana"}, {0, 14, "wands"}, {14, 14, "cups"}, {28, 14, "swords"}, {42, 14, "pentacles"},
};
constexpr int group_count = 5;

// The group of a gallery index and the index within it.
std::pair<int, int> group_of(int gallery_index) {
    // Takes off the size of each group that lies wholly before the index. Index 40 becomes 18
    // after the 22 major arcana and 4 after the 14 wands, which gives {2, 4}: the fifth card of
    // the cups. The last group is never subtracted, so g stays a valid group.
    int g = 0;
    while (g + 1 < group_count && gallery_index >= groups[g].count) gallery_index -= groups[g++].count;
    return {g, gallery_index};
}

// Matched by position with section_titles, and with the order in which fill_detail() hands out the
// card's texts.
const char* const section_words[6] = {"key_phrases", "meaning", "love_past", "love_present", "love_future", "yes_no"};

}  // namespace

void DeckScreen::describe(rt::ComponentSchema<DeckScreen>& s) {
    describe_overlay(s);
    // The exact counts matter because the layout code indexes these lists by face, group and
    // section without testing their length.
    s.field("cards", &DeckScreen::cards).exactly(deck_size).with_component("image");
    s.field("headers", &DeckScreen::headers).exactly(group_count).with_component("text");
    s.field("selection", &DeckScreen::selection).with_component("image");
    s.field("title", &DeckScreen::title).with_component("text");
    s.field("gallery", &DeckScreen::gallery);
    s.field("detail", &DeckScreen::detail);
    s.field("detail_card", &DeckScreen::detail_card).with_component("image");
    s.field("detail_name", &DeckScreen::detail_name).with_component("text");
    s.field("detail_parchment", &DeckScreen::detail_parchment).with_component("image");
    s.field("previous_control", &DeckScreen::previous_control).with_component("button");
    s.field("next_control", &DeckScreen::next_control).with_component("button");
    s.field("scroll_track", &DeckScreen::scroll_track).with_component("image");
    s.field("scroll_thumb", &DeckScreen::scroll_thumb).with_component("image");
    s.field("section_titles", &DeckScreen::section_titles).exactly(6).with_component("text");
    s.field("section_texts", &DeckScreen::section_texts).exactly(6).with_component("text");
    s.field("thumb_size", &DeckScreen::thumb_size);
    s.field("gap", &DeckScreen::gap);
    s.field("header_height", &DeckScreen::header_height);
    // These objects are used through their pointers without a null test. The thumbnail size also
    // goes into the division that counts the columns, and into each row's height.
    s.check([](const DeckScreen& d, rt::CheckContext& ctx) {
        if (!d.panel) ctx.issue(rt::LoadError::dangling_reference, "panel", "no object set");
        if (!d.gallery) ctx.issue(rt::LoadError::dangling_reference, "gallery", "no object set");
        if (!d.detail) ctx.issue(rt::LoadError::dangling_reference, "detail", "no object set");
        if (d.thumb_size.x <= 0.0f || d.thumb_size.y <= 0.0f)
            ctx.issue(rt::LoadError::bad_content, "thumb_size", "needs a width and a height above 0");
    });
    s.message("show_card", &DeckScreen::show_card);
    s.message("next_card", &DeckScreen::next_card);
    s.message("previous_card", &DeckScreen::previous_card);
    s.message("show_gallery", &DeckScreen::show_gallery);
}

const std::array<int, 78>& DeckScreen::gallery_order() {
    // Built once, on the first call, so the reference stays valid for callers to keep. The group
    // counts add up to 78 and their face ranges do not overlap, so each face appears exactly once.
    static const std::array<int, 78> order = [] {
        std::array<int, 78> o{};
        int n = 0;
        for (const Group& g : groups)
            for (int k = 0; k < g.count; ++k) o[static_cast<std::size_t>(n++)] = g.first_face + k;
        return o;
    }();
    return order;
}

// Opening starts at the gallery even if a card was shown last. Neither selected_ nor scroll_ is
// reset here.
void DeckScreen::on_open() { show_gallery(); }

void DeckScreen::relabel() {
    set_text(title, word("deck"));
    for (int g = 0; g < group_count; ++g) set_text(headers[static_cast<std::size_t>(g)], word(groups[g].word));
    for (std::size_t k = 0; k < section_titles.size(); ++k) set_text(section_titles[k], word(section_words[k]));
    // Must come after the loop above: that loop gives the yes/no section its plain heading, and
    // fill_detail() puts the card's answer back into it. It also measures the texts again, since
    // another language changes their length.
    if (shown_ >= 0) fill_detail();
}

void DeckScreen::back() {
    // The same test as back_closes(); the two have to agree on when going back leaves the screen.
    if (shown_ >= 0) {
        show_gallery();
    } else {
        close();
    }
}

void DeckScreen::handle_input() {
    rt::Input& input = engine().input();
    if (input.scroll() != 0.0f && shown_ < 0) scroll_by(input.scroll());
    // The card view handles its own keys and returns, so an arrow that turns the card does not
    // also move the gallery selection.
    if (shown_ >= 0) {
        if (input.scroll() != 0.0f) scroll_detail_by(input.scroll());
        if (take("up")) scroll_detail_by(-60.0f);
        if (take("down")) scroll_detail_by(60.0f);
        if (take("left")) previous_card();
        if (take("right")) next_card();
        return;
    }
    // Both moves start from selected_, so if left and right arrive together, right wins. The ends
    // stop the selection here, while next_card() and previous_card() wrap round.
    int moved = selected_;
    if (take("left")) moved = std::max(0, selected_ - 1);
    if (take("right")) moved = std::min(deck_size - 1, selected_ + 1);
    if (moved != selected_) {
        selected_ = moved;
        reveal_selection();
    }
    if (take("up")) move_selection_vertically(-1);
    if (take("down")) move_selection_vertically(1);
    // A page is 0.8 of the viewport's height, so part of the old view remains: a height of 576
    // moves by 460.8. The selection stays where it is, even out of view, until a later move brings
    // it back through reveal_selection().
    if (take("page_up")) scroll_by(-viewport_.w * 0.8f);
    if (take("page_down")) scroll_by(viewport_.w * 0.8f);
    if (take("return") || take("keypad_enter")) show_card(gallery_order()[static_cast<std::size_t>(selected_)]);
}

void DeckScreen::show_card(int face) {
    // Faces outside the deck are ignored, which also guarantees that the search below finds its
    // card and selected_ stays within 0 to 77.
    if (face < 0 || face >= deck_size) return;
    // shown_ changes before view_changed(), here and in show_gallery(), so that back_closes()
    // already answers for the new view.
    shown_ = face;
    detail_scroll_ = 0.0f;
    view_changed();
    const auto& order = gallery_order();
    // The selection follows the card, which is how next and previous know where they are and why
    // the gallery returns to the last card looked at.
    selected_ = static_cast<int>(std::find(order.begin(), order.end(), face) - order.begin());
    gallery->set_active(false);
    detail->set_active(true);
    fill_detail();
}

void DeckScreen::next_card() {
    if (shown_ < 0) return;
    // Wraps at the end: after index 77, which is face 55, comes index 0, face 56.
    show_card(gallery_order()[static_cast<std::size_t>((selected_ + 1) % deck_size)]);
}

void DeckScreen::previous_card() {
    if (shown_ < 0) return;
    // Adding deck_size - 1 steps back by one without a negative remainder: from index 0 it gives
    // 77 % 78 = 77.
    show_card(gallery_order()[static_cast<std::size_t>((selected_ + deck_size - 1) % deck_size)]);
}

void DeckScreen::show_gallery() {
    shown_ = -1;
    view_changed();
    detail->set_active(false);
    gallery->set_active(true);
    // Also lays the gallery out, which does not happen while a card is shown, so a window resized
    // meanwhile is taken into account here.
    reveal_selection();
}

void DeckScreen::lay_out_content() {
    // The gallery: the content area less a strip for the scroll bar, as many columns as fit.
    constexpr float bar_strip = 20.0f;
    glm::vec4 area = content_area();
    viewport_ = {area.x, area.y, std::max(thumb_size.x, area.z - bar_strip), area.w};
    // n columns have only n - 1 gaps between them, hence the extra gap on top. With the default
    // sizes a width of 1180 gives 1192 / 82 = 14.5, so 14 columns. At least one is kept because
    // rows are found by dividing by columns_.
    columns_ = std::max(1, static_cast<int>((viewport_.z + gap) / (thumb_size.x + gap)));
    if (auto* clip = gallery->get_component<rt::Clip>()) {
        clip->rect = {area.x - 8.0f, area.y, area.z + 8.0f, area.w};  // room for the selection's frame
        clip->anchor = {0.0f, 0.0f};
    }
    // The viewport and column count above are updated in both views, so they are right when the
    // gallery comes back.
    if (shown_ >= 0) {
        lay_out_detail();
    } else {
        reveal_selection();
    }
}

namespace {

// Roughly how tall `text` lays out at `size` in `width` canvas units: DejaVu Sans averages a
// little over half an em per character of running text.
float estimated_height(const std::string& text, float size, float width) {
    // The result is a whole number of lines at 1.25 times the type size. For 180 characters at
    // size 20 in a width of 560, about 50 fit on a line, so 3.6 rounds up to 4 lines and 100
    // units.
    if (text.empty()) return 0.0f;
    const float per_line = std::max(1.0f, width / (0.56f * size));
    std::size_t chars = 0;
    for (unsigned char c : text) chars += (c & 0xC0) != 0x80;  // UTF-8 characters, not bytes
    return std::ceil(static_cast<float>(chars) / per_line) * 1.25f * size;
}

}  // namespace

void DeckScreen::lay_out_detail() {
    constexpr float face_aspect = 192.0f / 330.0f, control_row = 64.0f, gap_x = 24.0f;
    const glm::vec4 area = content_area();
    // An area must be at least 1.1 times as wide as it is high to get the side-by-side form; 600
    // by 600 counts as tall.
    const bool tall = area.z < area.w * 1.1f;
    float card_w = 0.0f, card_h = 0.0f;
    glm::vec4 parchment{};
    if (tall) {
        // The card above, its name and texts on the parchment below it.
        card_h = std::min(area.w * 0.45f, (area.z * 0.6f) / face_aspect);
        card_w = card_h * face_aspect;
        const float top = area.y + card_h + control_row + 8.0f;
        parchment = {area.x, top, area.z, area.y + area.w - top};
    } else {
        card_w = std::clamp(area.z * 0.22f, 150.0f, 300.0f);
        // On a low window the height gives way so that the controls still fit under the card, and
        // the width is then worked out again to keep the card's proportions. An area of 1200 by
        // 400 asks for a width of 264, but the height is held to 336 and the width becomes about
        // 195.
        card_h = std::min(card_w / face_aspect, area.w - control_row);
        card_w = card_h * face_aspect;
        const float left = area.x + 16.0f + card_w + gap_x;
        parchment = {left, area.y - 8.0f, area.x + area.z - left, area.w + 8.0f};
    }
    const float card_x = tall ? area.x + (area.z - card_w) * 0.5f : area.x + 16.0f;
    place(detail_card, {card_x, area.y, card_w, card_h});
    // The 12 units of space and the 52 of the buttons make up the 64 of control_row set aside
    // above.
    const float controls_y = area.y + card_h + 12.0f;
    place(previous_control, {card_x, controls_y, 90.0f, 52.0f}, 0.0f);
    place(next_control, {card_x + card_w - 90.0f, controls_y, 90.0f, 52.0f}, 0.0f);
    place(detail_parchment, parchment);
    constexpr float pad = 28.0f;
    place(detail_name, {parchment.x + pad, parchment.y + 14.0f, parchment.z - 2 * pad, 44.0f});
    // The texts start 8 units below the name, which ends at 58, and stop 14 units above the
    // parchment's lower edge.
    lay_out_sections({parchment.x + pad, parchment.y + 66.0f, parchment.z - 2 * pad, parchment.w - 80.0f});
}

void DeckScreen::lay_out_sections(glm::vec4 area) {
    // Two columns; each section a heading and its text, as tall as the text needs, the
    // sections in reading order down the first column and on into the second, split where the
    // two come out most even. What is left of a column goes to its last text. Texts taller than
    // the area (a long card on a small window) scroll inside it, cut at its edges.
    constexpr float column_gap = 24.0f, section_gap = 10.0f;
    const float min_type = engine().min_type_size();
    const float column_width = (area.z - column_gap) * 0.5f;
    const std::size_t n = std::min(section_titles.size(), section_texts.size());
    std::vector<float> heights(n);
    std::vector<float> heading_heights(n);
    float total = 0.0f;
    for (std::size_t k = 0; k < n; ++k) {
        const auto* title_text = section_titles[k]->get_component<rt::Text>();
        const auto* t = section_texts[k]->get_component<rt::Text>();
        // Sizes are taken as no smaller than the engine's minimum type size, and fall back to 20
        // and 18 where an object has no text component. A heading at size 20 takes 28 units.
        const float heading_size = std::max(title_text ? title_text->size : 20.0f, min_type);
        heading_heights[k] = 1.4f * heading_size;
        const float size = std::max(t ? t->size : 18.0f, min_type);
        heights[k] = heading_heights[k] + estimated_height(t ? t->text : "", size, column_width) + section_gap;
        total += heights[k];
    }
    std::size_t split = 0;
    float first = 0.0f, best = 1e9f, tallest = 0.0f;
    // Tries each split, including all sections in one column; first is the height of the sections
    // before k, and uneven is the height of the taller column. Heights 100, 50 and 200 give 350,
    // 250, 200 and 350, so the split falls before the third section. On a tie the earlier split
    // stays.
    for (std::size_t k = 0; k <= n; ++k) {
        float uneven = std::max(first, total - first);
        if (uneven < best) {
            best = uneven;
            split = k;
        }
        if (k < n) first += heights[k];
    }
    tallest = best;
    // Kept so that scroll_detail_by() can place the sections again without redoing the whole card
    // view.
    sections_area_ = area;
    detail_overflow_ = std::max(0.0f, tallest - area.w);
    // A resize or a change of language can leave less to scroll, so the old offset is brought back
    // into range before it is used.
    detail_scroll_ = std::clamp(detail_scroll_, 0.0f, detail_overflow_);
    for (int column = 0; column < 2; ++column) {
        const std::size_t from = column == 0 ? 0 : split, to = column == 0 ? split : n;
        float x = area.x + static_cast<float>(column) * (column_width + column_gap);
        float y = area.y - detail_scroll_;
        for (std::size_t k = from; k < to; ++k) {
            // The last section stretches to the bottom only when everything fits. With overflow it
            // keeps its estimated height, since the space left in the area could be too short for
            // its text.
            float h = (k + 1 == to && detail_overflow_ <= 0.0f) ? area.y + area.w - y : heights[k];
            place(section_titles[k], {x, y, column_width, heading_heights[k]});
            place(section_texts[k],
                  {x, y + heading_heights[k], column_width, std::max(0.0f, h - heading_heights[k] - section_gap)});
            y += h;
        }
    }
    // Headings are clipped as well as texts, or a scrolled section would run over the card's name.
    for (std::size_t k = 0; k < n; ++k)
        for (rt::SceneObject* o : {section_titles[k], section_texts[k]})
            if (auto* clip = o->get_component<rt::Clip>()) {
                clip->rect = area;
                clip->anchor = {0.0f, 0.0f};
            }
    show_scroll_bar(area, tallest, detail_scroll_);
}

void DeckScreen::scroll_detail_by(float canvas_units) {
    if (detail_overflow_ <= 0.0f) return;
    detail_scroll_ = std::clamp(detail_scroll_ + canvas_units, 0.0f, detail_overflow_);
    // Only the sections move; the card, its name and the controls stay in place.
    lay_out_sections(sections_area_);
}

void DeckScreen::show_scroll_bar(glm::vec4 area, float total, float at) {
    // Half a unit of tolerance keeps rounding from showing a bar with nothing to scroll.
    const bool scrolls = total > area.w + 0.5f;
    scroll_track->set_active(scrolls);
    scroll_thumb->set_active(scrolls);
    if (!scrolls) return;
    constexpr float bar_width = 8.0f;
    // The bar covers 8 to 16 units past the area, which falls within the gallery's 20-unit strip
    // and within the parchment's 28-unit margin.
    const glm::vec4 track{area.x + area.z + 8.0f, area.y, bar_width, area.w};
    // The thumb's share of the track is the visible share of the content, but at least 40 units.
    // Its travel is what remains, so it still ends flush with the track: 576 of 1152 units in view
    // gives a thumb of 288 that moves by 288.
    const float thumb_h = std::max(40.0f, track.w * area.w / total);
    const float travel = track.w - thumb_h;
    set_rect(scroll_track, track);
    set_rect(scroll_thumb, {track.x, track.y + travel * at / std::max(1.0f, total - area.w), bar_width, thumb_h});
}

void DeckScreen::fill_detail() {
    // Needs a valid face in shown_, which both callers ensure. Index 0 is the name, 1 to 5 the
    // first five texts, 6 the yes/no text and 7 the answer that goes into its heading.
    std::vector<std::string> f = card_fields(shown_);
    if (auto* image = detail_card->get_component<rt::Image>()) {
        // The face drawn on its own at a size fit for a large view, when the assets have it;
        // else its cell of the atlas the thumbnails use.
        if (atlas_texture_.empty()) atlas_texture_ = image->texture;
        // Passes the texture name remembered from the first call, because by now the image may
        // hold a single face's picture instead of the atlas.
        show_face(*image, shown_, engine().assets_dir(), atlas_texture_);
    }
    set_text(detail_name, f[0]);
    // Key phrases, the general meaning, love past / present / future, then the yes/no text.
    for (std::size_t k = 0; k < 5; ++k) set_text(section_texts[k], f[1 + k]);
    std::string answer = answer_word(f[7]);
    set_text(section_titles[5], answer.empty() ? word("yes_no") : label(word("yes_no"), answer));
    set_text(section_texts[5], f[6]);
    // Has to come last, as section heights are estimated from the texts just set.
    lay_out_detail();
}

float DeckScreen::header_top(int group) const {
    float y = 0.0f;
    for (int g = 0; g < group; ++g) {
        // Rounds up, so a part-filled row counts in full: 22 cards in 14 columns take 2 rows, 14
        // cards take 1. Passing group_count gives the end of the last group, which
        // content_height() uses.
        int rows = (groups[g].count + columns_ - 1) / columns_;
        y += header_height + static_cast<float>(rows) * (thumb_size.y + gap);
    }
    return y;
}

glm::vec2 DeckScreen::item_place(int gallery_index) const {
    auto [g, k] = group_of(gallery_index);
    float grid_width = static_cast<float>(columns_) * (thumb_size.x + gap) - gap;
    // Centres the columns in the viewport. The x returned already includes the viewport's
    // position, but y counts from the top of the content, so callers add viewport_.y and take off
    // scroll_.
    float left = viewport_.x + std::max(0.0f, (viewport_.z - grid_width) * 0.5f);
    return {left + static_cast<float>(k % columns_) * (thumb_size.x + gap),
            header_top(g) + header_height + static_cast<float>(k / columns_) * (thumb_size.y + gap)};
}

float DeckScreen::content_height() const { return header_top(group_count) - gap; }

void DeckScreen::scroll_by(float canvas_units) {
    // The one place where scroll_ is limited to the content; with a gallery shorter than the
    // viewport the upper limit is 0.
    scroll_ = std::clamp(scroll_ + canvas_units, 0.0f, std::max(0.0f, content_height() - viewport_.w));
    lay_out();
}

void DeckScreen::reveal_selection() {
    float top = item_place(selected_).y;
    // A card at the top of its group brings its heading into view as well.
    if (group_of(selected_).second < columns_) top -= header_height;
    float bottom = item_place(selected_).y + thumb_size.y;
    // With the default sizes, the first of the cups spans 472 to 630 with its heading, so from
    // scroll 0 in a viewport of 576 the view moves by 54. The bottom is tested last and wins when
    // both cannot fit.
    if (top < scroll_) scroll_ = top;
    if (bottom > scroll_ + viewport_.w) scroll_ = bottom - viewport_.w;
    // Moves nothing itself, but clamps the offset set above and redraws the frame, which is needed
    // even when the view did not move.
    scroll_by(0.0f);
}

void DeckScreen::move_selection_vertically(int direction) {
    // Compares positions rather than indexes, because rows differ in length and groups follow one
    // another. In 14 columns, down from index 13 finds a row of only 8 cards and lands on the last
    // of them, index 21.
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
    // Nothing is found above the first row or below the last, and the selection then stays.
    if (best >= 0) {
        selected_ = best;
        reveal_selection();
    }
}

void DeckScreen::lay_out() {
    // Whatever meets the viewport shows (cut at its edges by the gallery's clip); what lies
    // wholly outside it is hidden, so the keyboard's focus never lands on it.
    auto inside = [&](float top, float height) {
        // The small margin makes an item that merely touches an edge count as outside.
        return top + height > scroll_ + 0.01f && top < scroll_ + viewport_.w - 0.01f;
    };
    for (int g = 0; g < group_count; ++g) {
        rt::SceneObject* h = headers[static_cast<std::size_t>(g)];
        float top = header_top(g);
        h->set_active(inside(top, header_height));
        if (auto* t = h->get_component<rt::Text>()) {
            t->rect = {viewport_.x, viewport_.y + top - scroll_, viewport_.z, header_height};
            t->anchor = {0.0f, 0.0f};
        }
    }
    const auto& order = gallery_order();
    for (int i = 0; i < deck_size; ++i) {
        // cards is ordered by face while places go by gallery index, so the index is converted
        // first.
        rt::SceneObject* c = cards[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])];
        glm::vec2 p = item_place(i);
        c->set_active(inside(p.y, thumb_size.y));
        set_rect(c, {p.x, viewport_.y + p.y - scroll_, thumb_size.x, thumb_size.y});
        if (auto* image = c->get_component<rt::Image>())
            image->region = face_region(order[static_cast<std::size_t>(i)]);
    }
    glm::vec2 s = item_place(selected_);
    selection->set_active(inside(s.y, thumb_size.y));
    constexpr float frame = 5.0f;
    set_rect(selection,
             {s.x - frame, viewport_.y + s.y - scroll_ - frame, thumb_size.x + 2 * frame, thumb_size.y + 2 * frame});
    // The scroll bar: shown while there is more than the viewport holds.
    show_scroll_bar(viewport_, content_height(), scroll_);
}

void DeckScreen::dump_state(nlohmann::json& out) const {
    OverlayScreen::dump_state(out);
    out["view"] = shown_ >= 0 ? "card" : "gallery";
    out["shown"] = shown_;
    // Given as a face, not a gallery index, so that it can be compared with "shown".
    out["selected_face"] = gallery_order()[static_cast<std::size_t>(selected_)];
    out["scroll"] = scroll_;
    int visible = 0;
    for (const rt::SceneObject* c : cards) visible += c && c->active_self();
    out["visible_cards"] = visible;
}

}  // namespace game
