// The front-end's overlays, as the window and the page both produce them: the key help's keys,
// the fading note, and the piles' key labels once the keyboard is used.

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "frontend/interface_strings.h"
#include "frontend/overlays.h"
#include "frontend/picking.h"
#include "runtime/builtin/camera.h"
#include "runtime/schema/component_schema.h"
#include "support/test_engine.h"

namespace {

// A tappable relay that can stop taking taps, as a pile does outside the choice.
struct Tappable : rt::Component {
    static void describe(rt::ComponentSchema<Tappable>&) {}
    bool takes_taps() const override { return open; }
    bool open = true;
};

// A camera straight above three piles: two ask for a highlight (and so a label), one does not;
// a fourth box is highlighted but hidden.
const char* kScene = R"({"objects": [
  {"name": "cam", "position": [0, 3, 0], "euler": [-90, 0, 0],
   "components": [{"type": "camera", "fov_degrees": 60}]},
  {"name": "pile_0", "position": [-0.5, 0, 0], "components": [{"type": "box_collider", "size": [0.3, 0.1, 0.3], "keys": ["1", "keypad_1"], "highlight": true}, {"type": "tappable"}]},
  {"name": "pile_1", "position": [0, 0, 0], "components": [{"type": "box_collider", "size": [0.3, 0.1, 0.3], "keys": ["2"], "highlight": true}, {"type": "tappable"}]},
  {"name": "pile_2", "position": [0.5, 0, 0], "components": [{"type": "box_collider", "size": [0.3, 0.1, 0.3], "keys": ["3"]}, {"type": "tappable"}]},
  {"name": "hidden", "active": false, "components": [{"type": "box_collider", "size": [0.3, 0.1, 0.3], "keys": ["4"], "highlight": true}, {"type": "tappable"}]}
]})";

TEST(OverlayState, HelpKeys) {
    struct Case {
        const char* key;
        bool shift;
        bool shown_before;
        bool taken;
        bool shown_after;
    };
    const Case cases[] = {
        {"f1", false, false, true, true},       {"f1", false, true, true, false},  {"?", false, false, true, true},
        {"/", true, false, true, true},         {"/", false, false, false, false}, {"escape", false, true, true, false},
        {"escape", false, false, false, false},  // Escape is the game's while the help is hidden
        {"space", false, true, false, true},    {"1", false, false, false, false},
    };
    for (const Case& c : cases) {
        fe::OverlayState state;
        if (c.shown_before) state.key_down("f1", false);
        EXPECT_EQ(state.key_down(c.key, c.shift), c.taken) << c.key << (c.shift ? " with shift" : "");
        EXPECT_EQ(state.help_shown(), c.shown_after) << c.key;
        fe::InterfaceStrings strings;
        EXPECT_EQ(state.frame(strings, nullptr, std::nullopt, false, 0.0).help, c.shown_after) << c.key;
    }
}

TEST(OverlayState, NoteShowsThenFadesOut) {
    fe::OverlayState state;
    fe::InterfaceStrings strings;
    EXPECT_TRUE(state.frame(strings, nullptr, std::nullopt, false, 0.0).note.empty());
    state.show_note("Screenshot saved", 10.0);
    struct Case {
        double at;
        bool shown;
        float opacity;
    };
    const Case cases[] = {{9.9, false, 0.0f},  {10.0, true, 1.0f},  {11.9, true, 1.0f},
                          {12.25, true, 0.5f}, {12.5, false, 0.0f}, {20.0, false, 0.0f}};
    for (const Case& c : cases) {
        fe::UiOverlays o = state.frame(strings, nullptr, std::nullopt, false, c.at);
        EXPECT_EQ(o.note, c.shown ? "Screenshot saved" : "") << c.at;
        EXPECT_NEAR(o.note_opacity, c.opacity, 1e-4) << c.at;
    }
    state.show_note("again", 30.0);  // a second note starts its own time
    EXPECT_EQ(state.frame(strings, nullptr, std::nullopt, false, 31.0).note, "again");
}

TEST(OverlayState, PileLabelsOnceTheKeyboardIsUsed) {
    test::TestEngine t;
    t.engine().registry().add<Tappable>("tappable");
    t.load_text(kScene);
    fe::InterfaceStrings strings;
    const glm::ivec2 pixels{1280, 720};
    const std::optional<fe::ViewCamera> view = fe::ViewCamera::of(*fe::find_active_camera(t.scene()), pixels);
    fe::OverlayState state;

    EXPECT_TRUE(state.frame(strings, &t.scene(), view, false, 0.0).key_hints.empty()) << "no key pressed yet";
    EXPECT_TRUE(state.frame(strings, &t.scene(), std::nullopt, true, 0.0).key_hints.empty()) << "no camera";

    fe::UiOverlays o = state.frame(strings, &t.scene(), view, true, 0.0);
    ASSERT_EQ(o.key_hints.size(), 2u);  // the unhighlighted and the hidden box have none
    for (int i = 0; i < 2; ++i) {
        const rt::SceneObject& pile = t.find("pile_" + std::to_string(i));
        const glm::vec2 centre = *view->project(pile.transform().position());
        EXPECT_EQ(o.key_hints[i].key, i == 0 ? "1" : "2");  // the first of a box's keys
        // Over the pile's column, beyond its far side (up the screen, the camera looking down).
        EXPECT_NEAR(o.key_hints[i].pixel.x, centre.x, 1.0f);
        EXPECT_LT(o.key_hints[i].pixel.y, centre.y);
        EXPECT_GT(o.key_hints[i].pixel.y, 0.0f);
    }

    // A pile that takes no taps now shows no key.
    t.find("pile_0").get_component<Tappable>()->open = false;
    o = state.frame(strings, &t.scene(), view, true, 0.0);
    ASSERT_EQ(o.key_hints.size(), 1u);
    EXPECT_EQ(o.key_hints[0].key, "2");
}

}  // namespace
