#pragma once
// The deck: a gallery of the 78 cards, grouped as the major arcana and the four suits, each card
// drawn from the face atlas; choosing one shows it large with its name and every text a reading
// can show for it, in the current language.
//
// Keys while open: the arrows move the selection (left/right along the gallery, up/down a row),
// Enter opens the selected card, Page Up/Down scroll; on a card, left/right show the previous or
// next card. Escape goes back from a card to the gallery and from the gallery to the home
// screen. The gallery scrolls (mouse wheel, drag, keys) when it is taller than its viewport: a
// thumbnail shows only while it lies wholly inside the viewport.

#include <array>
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
    /// Headings and texts of the card's sections: key phrases, meaning, love past, present,
    /// future, yes/no.
    std::vector<rt::SceneObject*> section_titles;
    std::vector<rt::SceneObject*> section_texts;
    /// The gallery's visible area on the canvas (x, y, width, height).
    glm::vec4 viewport{40.0f, 150.0f, 1200.0f, 556.0f};
    glm::vec2 thumb_size{70.0f, 120.0f};
    float gap = 12.0f;
    float header_height = 38.0f;
    int columns = 14;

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
    void scroll_by(float canvas_units);
    float content_height() const;
    /// Top-left of a thumbnail (by gallery index) or heading (by group) in content coordinates.
    glm::vec2 item_place(int gallery_index) const;
    float header_top(int group) const;
    void move_selection_vertically(int direction);
    void fill_detail();

    int selected_ = 0;     // gallery index of the selected thumbnail
    int shown_ = -1;       // face shown large, -1 while the gallery shows
    float scroll_ = 0.0f;  // canvas units scrolled down from the top
};

}  // namespace game
