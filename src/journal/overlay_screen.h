#pragma once
// What the deck and journal screens share: a panel over the home screen of the main scene.
//
// Opening hides the home panel and shows the screen's own panel; closing does the reverse and
// leaves the home panel as it was (the table, the fan and every other object stay untouched, no
// scene reload). While the panel is open the screen takes the keys it answers before the table
// sees them: escape goes back one step (and finally closes) instead of quitting the app.
// Labels come from the string tables (`strings`: Spanish, English, French JSON files, key
// "screens") in the language the table chose, and follow it when it changes.
//
// The component sits on an object that stays active; `panel` is the part that shows and hides.
// It must come before the table object in the scene, so that it sees the keys first.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/data/assets.h"
#include "runtime/schema/component_schema.h"

namespace game {

class principal;

class OverlayScreen : public rt::Component {
public:
    /// The table object (carries `principal`: language, texts, the home panel).
    rt::SceneObject* table = nullptr;
    /// The screen's own panel, hidden while closed.
    rt::SceneObject* panel = nullptr;
    /// The label of the home-screen control that opens this screen.
    rt::SceneObject* home_label = nullptr;
    /// String tables for Spanish, English and French.
    std::vector<rt::TextAsset> strings;

    bool is_open() const { return open_; }
    void open();
    void close();
    /// One step back (the close control, escape): from a detail to its list, then closed.
    void go_back() { back(); }

    void update() override;
    void dump_state(nlohmann::json& out) const override;

protected:
    /// Declares the fields every screen has; each screen's `describe` calls it first.
    template <class T>
    static void describe_overlay(rt::ComponentSchema<T>& s) {
        // Members of this base, named as members of T so that the schema takes them.
        s.field("table", static_cast<rt::SceneObject * T::*>(&OverlayScreen::table)).with_component("principal");
        s.field("panel", static_cast<rt::SceneObject * T::*>(&OverlayScreen::panel));
        s.field("home_label", static_cast<rt::SceneObject * T::*>(&OverlayScreen::home_label)).with_component("text");
        s.field("strings", static_cast<std::vector<rt::TextAsset> T::*>(&OverlayScreen::strings)).exactly(3);
        s.check([](const T& screen, rt::CheckContext& ctx) { screen.check_before_table(ctx); });
        s.message("open", static_cast<void (T::*)()>(&OverlayScreen::open));
        s.message("close", static_cast<void (T::*)()>(&OverlayScreen::close));
        s.message("back", static_cast<void (T::*)()>(&OverlayScreen::go_back));
    }

    /// The screen must update before the table, or the table would quit on the escape meant to
    /// close the screen.
    void check_before_table(rt::CheckContext& ctx) const;
    principal& table_controller() const;
    /// The table's language: 0 Spanish, 1 English, 2 French.
    int language() const;
    /// The word `key` of the "screens" table in the current language ("" when missing).
    std::string word(const std::string& key) const;
    /// Fields of card-text line `face` in the current language, as the reading splits them.
    std::vector<std::string> card_fields(int face) const;
    /// The word for a yes/no answer code ("1", "0", "-1"); any other code as it is.
    std::string answer_word(const std::string& code) const;
    /// `title` and its colon as the language writes it ("Yes or no:", "Oui ou non\u202F:"), then
    /// `value` after a space when there is one. The colon is the "screens" table's "colon" key,
    /// ":" when the table has none.
    std::string label(const std::string& title, const std::string& value = "") const;
    /// Sets the text of the text element on `o` (nothing when `o` is null or has none).
    static void set_text(rt::SceneObject* o, const std::string& text);
    /// Moves the image and the button on `o` to `rect` together, so what shows is what takes clicks.
    static void set_rect(rt::SceneObject* o, glm::vec4 rect);

    /// A key that went down in this frame, taken from the table; false in a frame in which a
    /// control already changed the view (the Enter that pressed a focused control must not also
    /// act on the view it opened).
    bool take(const char* key);
    /// Notes that the view changed in this frame (see `take`).
    void view_changed();

    /// The "screens" key of the home control's label ("deck", "journal").
    virtual const char* home_label_key() const = 0;
    /// Called when the panel opens (after it is shown) and when the language changes.
    virtual void on_open() {}
    virtual void relabel() {}
    /// Escape while open: go back one step; the default closes the screen.
    virtual void back() { close(); }
    /// Every frame while open: keys and scrolling.
    virtual void handle_input() {}

private:
    bool open_ = false;
    bool home_was_active_ = true;
    std::int64_t changed_frame_ = -1;
    bool in_update_ = false;
    int labelled_language_ = -1;
    mutable std::vector<nlohmann::json> tables_;  // parsed `strings`, by language
};

/// The texture region (u0, v0, u1, v1) of face `face` in the 13 x 6 face atlas.
glm::vec4 face_region(int face);

}  // namespace game
