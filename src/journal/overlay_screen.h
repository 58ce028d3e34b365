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
//
// A screen fills the window whatever its size and shape: while it is open it lays its frame
// (backdrop, box, title, close control) and its content out on the canvas as the window has it
// now (`rt::Engine::canvas_size`), again whenever that changes, with every rect it places
// anchored to the top left. The title stays left of the banner and the close control right of
// it. The close control shows a cross where it closes the screen and a back arrow where it goes
// back one step (a detail to its list), and its name says which.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cards/face_image.h"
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
    /// The frame: the dim over the whole window, the panel's box, the close control (button and
    /// image) and its label.
    rt::SceneObject* backdrop = nullptr;
    rt::SceneObject* box = nullptr;
    rt::SceneObject* close_control = nullptr;
    rt::SceneObject* close_label = nullptr;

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
        s.field("backdrop", static_cast<rt::SceneObject * T::*>(&OverlayScreen::backdrop)).with_component("image");
        s.field("box", static_cast<rt::SceneObject * T::*>(&OverlayScreen::box)).with_component("image");
        s.field("close_control", static_cast<rt::SceneObject * T::*>(&OverlayScreen::close_control))
            .with_component("button");
        s.field("close_label", static_cast<rt::SceneObject * T::*>(&OverlayScreen::close_label)).with_component("text");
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
    /// The word `key` of the "screens" table in the current language, else of its "interface"
    /// table ("" when neither has it).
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
    /// Places every interface element on `o` at `rect`, a rect of the canvas as it is now
    /// (anchored to its top left), and a control's label (a child with a text) inside it, `pad`
    /// units in from its sides.
    static void place(rt::SceneObject* o, glm::vec4 rect, float pad = 10.0f);
    /// The canvas as the window has it now, in canvas units.
    glm::vec2 canvas_size() const;
    /// The part of the canvas inside the frame's box, below the title row, that the content may use.
    glm::vec4 content_area() const { return content_; }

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
    /// True while `back` would close the screen (no detail is open).
    virtual bool back_closes() const { return true; }
    /// The screen's heading, placed with the frame.
    virtual rt::SceneObject* heading() const = 0;
    /// Lays the content out in `content_area()` (called after the frame is placed).
    virtual void lay_out_content() {}
    /// Every frame while open: keys and scrolling.
    virtual void handle_input() {}

private:
    void lay_out_frame();
    void label_close_control();

    bool open_ = false;
    glm::vec2 laid_out_for_{0.0f};  // the canvas size of the last layout; zero: none yet
    float laid_out_reach_ = 0.0f;   // and the touch size of its controls
    glm::vec4 content_{0.0f};
    bool home_was_active_ = true;
    std::int64_t changed_frame_ = -1;
    bool in_update_ = false;
    int labelled_language_ = -1;
    mutable std::vector<nlohmann::json> tables_;  // parsed `strings`, by language
};

}  // namespace game
