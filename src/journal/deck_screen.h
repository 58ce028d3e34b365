#pragma once
// The deck: a gallery of the 78 cards, grouped as the major arcana and the four suits, each card
// drawn from the face atlas; choosing one shows it large with its name and every text a reading
// can show for it, in the current language.
//
// Keys while open: the arrows move the selection (left/right along the gallery, up/down a row),
// Enter opens the selected card, Page Up/Down scroll; on a card, left/right show the previous or
// next card. Escape goes back from a card to the gallery and from the gallery to the home
// screen. The gallery fills the screen's content area with as many columns as its width takes,
// and scrolls (mouse wheel, drag, keys) when it is taller than that: the rows are cut at the
// area's edge (the `gallery` object carries a clip) and a scroll bar beside them shows how much
// there is and where the view is. The one-card view puts the card beside its texts on a wide
// window and above them on a tall one, with the texts in two columns sized to what they hold.

#include <array>
#include <string>
#include <vector>

#include "journal/overlay_screen.h"

namespace game {

class DeckScreen : public OverlayScreen {
public:
    static void describe(rt::ComponentSchema<DeckScreen>& s);

    /// Thumbnail n (image + button) shows face n.
    std::vector<rt::SceneObject*> cards;
    /// Group headings (text): the major arcana, wands, cups, swords, pentacles.
    std::vector<rt::SceneObject*> headers;
    rt::SceneObject* selection = nullptr;    // image framing the selected thumbnail
    rt::SceneObject* title = nullptr;        // the panel's heading
    rt::SceneObject* gallery = nullptr;      // parent of the gallery's objects
    rt::SceneObject* detail = nullptr;       // parent of the one-card view
    rt::SceneObject* detail_card = nullptr;  // image of the card shown large
    rt::SceneObject* detail_name = nullptr;
    rt::SceneObject* detail_parchment = nullptr;
    rt::SceneObject* previous_control = nullptr;
    rt::SceneObject* next_control = nullptr;
    /// The gallery's scroll bar: its track and the thumb that shows the part in view.
    rt::SceneObject* scroll_track = nullptr;
    rt::SceneObject* scroll_thumb = nullptr;
    /// Headings and texts of the card's sections: key phrases, meaning, love past, present,
    /// future, yes/no.
    std::vector<rt::SceneObject*> section_titles;
    std::vector<rt::SceneObject*> section_texts;
    glm::vec2 thumb_size{70.0f, 120.0f};
    float gap = 12.0f;
    float header_height = 38.0f;

    /// Shows face `face` large (from a thumbnail's button).
    void show_card(int face);
    void next_card();
    void previous_card();
    /// From the one-card view back to the gallery, which stays as it was.
    void show_gallery();

    void dump_state(nlohmann::json& out) const override;

    /// Faces in gallery order: the major arcana (56..77) first, then the suits in deck order.
    static const std::array<int, 78>& gallery_order();

private:
    const char* home_label_key() const override { return "deck"; }
    void on_open() override;
    void relabel() override;
    void back() override;
    void handle_input() override;

    /// Places the headings and thumbnails for the current scroll, hiding what lies outside.
    void lay_out();
    /// Scrolls just enough for the selected thumbnail to lie inside the viewport.
    void reveal_selection();
    bool back_closes() const override { return shown_ < 0; }
    rt::SceneObject* heading() const override { return title; }
    void lay_out_content() override;
    void lay_out_detail();
    void lay_out_sections(glm::vec4 area);
    /// Scrolls the card's texts (when they are taller than their area).
    void scroll_detail_by(float canvas_units);
    /// Shows the scroll bar for `shown` of `total` canvas units scrolled by `at`, beside `area`.
    void show_scroll_bar(glm::vec4 area, float total, float at);
    void scroll_by(float canvas_units);
    float content_height() const;
    /// Top-left of a thumbnail (by gallery index) or heading (by group) in content coordinates.
    glm::vec2 item_place(int gallery_index) const;
    float header_top(int group) const;
    void move_selection_vertically(int direction);
    void fill_detail();

    int selected_ = 0;                                    // gallery index of the selected thumbnail
    int shown_ = -1;                                      // face shown large, -1 while the gallery shows
    float scroll_ = 0.0f;                                 // canvas units scrolled down from the top
    glm::vec4 viewport_{40.0f, 124.0f, 1180.0f, 576.0f};  // the gallery's visible area
    int columns_ = 14;
    float detail_scroll_ = 0.0f;     // canvas units the card's texts are scrolled up
    float detail_overflow_ = 0.0f;   // how much taller the card's texts are than their area
    glm::vec4 sections_area_{0.0f};  // where the card's texts show
    std::string atlas_texture_;      // the large view's texture as the scene gave it
};

}  // namespace game
