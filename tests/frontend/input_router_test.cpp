// The input router: clicks, taps, hover, keyboard focus and keys, and full-screen ads, through
// the engine's real input queue on a small scene.

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "frontend/ad_layout.h"
#include "frontend/input_router.h"
#include "platform/ad_display.h"
#include "runtime/builtin/box_collider.h"
#include "runtime/builtin/button.h"
#include "runtime/schema/component_schema.h"
#include "support/test_engine.h"

namespace {

// Stands in for the game's pile relay: counts the taps that reach it, and takes them while open.
struct FakeClick : rt::Component {
    static void describe(rt::ComponentSchema<FakeClick>&) {}
    void on_tap() override { ++taps; }
    bool takes_taps() const override { return open; }
    int taps = 0;
    bool open = true;
};

// Records the calls that buttons make.
struct Receiver : rt::Component {
    static void describe(rt::ComponentSchema<Receiver>& s) {
        s.message("boton", &Receiver::boton);
        s.message("sig_carta", &Receiver::sig_carta);
    }
    void boton(int n) { calls += "boton(" + std::to_string(n) + ")"; }
    void sig_carta() { calls += "sig_carta"; }
    std::string calls;
};

class FakeAds : public platform::AdDisplay {
public:
    View view() const override { return view_; }
    void close_full_screen() override { ++closes; }
    View view_;
    int closes = 0;
};

// A camera straight above three piles (keys 1 to 3 tap them; the first two ask to be marked under
// the pointer); two home buttons; a hidden panel with the next control (Space presses it).
const char* kScene = R"({"objects": [
  {"name": "cam", "position": [0, 3, 0], "euler": [-90, 0, 0],
   "components": [{"type": "camera", "fov_degrees": 60}]},
  {"name": "table", "components": [{"type": "receiver"}]},
  {"name": "piles", "children": [
    {"name": "pile_0", "position": [-0.5, 0, 0], "components": [{"type": "box_collider", "size": [0.3, 0.1, 0.3], "keys": ["1", "keypad_1"], "highlight": true}, {"type": "click"}]},
    {"name": "pile_1", "position": [0, 0, 0], "components": [{"type": "box_collider", "size": [0.3, 0.1, 0.3], "keys": ["2", "keypad_2"], "highlight": true}, {"type": "click"}]},
    {"name": "pile_2", "position": [0.5, 0, 0], "components": [{"type": "box_collider", "size": [0.3, 0.1, 0.3], "keys": ["3", "keypad_3"]}, {"type": "click"}]}]},
  {"name": "home", "children": [
    {"name": "cross", "components": [{"type": "button", "rect": [40, 200, 280, 60],
      "on_press": {"target": "table", "message": "boton", "arg": 0}}]},
    {"name": "love", "components": [{"type": "button", "rect": [40, 280, 280, 60],
      "on_press": {"target": "table", "message": "boton", "arg": 1}}]},
    {"name": "locked", "components": [{"type": "button", "rect": [40, 360, 280, 60], "interactable": false,
      "on_press": {"target": "table", "message": "boton", "arg": 9}}]}]},
  {"name": "sheet", "active": false, "children": [
    {"name": "next", "components": [{"type": "button", "rect": [900, 600, 200, 60], "keys": ["space"],
      "on_press": {"target": "table", "message": "sig_carta"}}]}]}
]})";

class InputRouterTest : public testing::Test {
protected:
    void SetUp() override {
        t.engine().registry().add<FakeClick>("click");
        t.engine().registry().add<Receiver>("receiver");
        t.load_text(kScene);
        router.set_view(canvas, camera());
    }

    std::optional<fe::ViewCamera> camera() {
        rt::Camera* c = fe::find_active_camera(t.scene());
        return fe::ViewCamera::of(*c, canvas.pixels());
    }
    std::string calls() { return t.find("table").get_component<Receiver>()->calls; }
    int taps(const char* pile) { return t.find(std::string("piles/") + pile).get_component<FakeClick>()->taps; }
    glm::vec2 pixel_of(glm::vec3 world) { return *camera()->project(world); }
    void click(glm::vec2 pixel) {
        router.pointer_down(pixel);
        router.pointer_up(pixel);
        t.frames(1);
    }
    void key(const std::string& name, bool shift = false) {
        router.key_down(name, shift);
        t.frames(1);
    }

    test::TestEngine t;
    fe::Canvas canvas{{1280, 720}};
    fe::InputRouter router{t.engine()};
};

TEST_F(InputRouterTest, ClickOnAButtonPressesItOnce) {
    click({180, 230});  // inside "cross" (the canvas fills the window 1:1)
    EXPECT_EQ(calls(), "boton(0)");
    click({180, 380});  // "locked" cannot be pressed
    click({600, 650});  // nothing there
    EXPECT_EQ(calls(), "boton(0)");
}

TEST_F(InputRouterTest, PressCountsOnlyWhereThePointerWentDown) {
    router.pointer_down({180, 230});
    router.pointer_up({180, 310});  // released over "love"
    t.frames(1);
    EXPECT_EQ(calls(), "");
}

TEST_F(InputRouterTest, AVerticalDragScrollsByItsLengthAndPressesNothing) {
    router.pointer_down({180, 230});
    router.pointer_moved({182, 236});  // a small wobble is still a click
    router.pointer_moved({182, 200});  // past the threshold: 30 up from where it went down
    router.pointer_moved({182, 150});
    router.pointer_up({182, 150});
    t.frames(1);
    EXPECT_FLOAT_EQ(t.engine().input().scroll(), 80.0f);
    EXPECT_EQ(calls(), "");
    t.frames(1);
    EXPECT_FLOAT_EQ(t.engine().input().scroll(), 0.0f);  // scrolling lasts one frame
    router.pointer_down({180, 230});
    router.pointer_moved({184, 238});
    router.pointer_up({184, 238});
    t.frames(1);
    EXPECT_FLOAT_EQ(t.engine().input().scroll(), 0.0f);
    EXPECT_EQ(calls(), "boton(0)");
}

TEST_F(InputRouterTest, ClickOnAColliderTapsItAndOnlyIt) {
    click(pixel_of({0.5f, 0.05f, 0.0f}));
    EXPECT_EQ(taps("pile_2"), 1);
    EXPECT_EQ(taps("pile_0") + taps("pile_1"), 0);
    click(pixel_of({2.0f, 0.0f, 0.0f}));  // the bare table
    EXPECT_EQ(taps("pile_0") + taps("pile_1") + taps("pile_2"), 1);
}

TEST_F(InputRouterTest, ButtonsInFrontOfCollidersTakeTheClick) {
    t.find("home/cross").get_component<rt::Button>()->rect = {0, 0, 1280, 720};
    click(pixel_of({0.0f, 0.05f, 0.0f}));
    EXPECT_EQ(calls(), "boton(0)");
    EXPECT_EQ(taps("pile_1"), 0);
}

TEST_F(InputRouterTest, HoverAndHeldFollowThePointer) {
    auto* cross = t.find("home/cross").get_component<rt::Button>();
    auto* love = t.find("home/love").get_component<rt::Button>();
    router.pointer_moved({180, 230});
    EXPECT_TRUE(cross->hovered);
    EXPECT_FALSE(cross->held);
    router.pointer_down({180, 230});
    EXPECT_TRUE(cross->held);
    router.pointer_moved({180, 310});  // dragged off: no longer held, the other is hovered
    EXPECT_FALSE(cross->held);
    EXPECT_FALSE(cross->hovered);
    EXPECT_TRUE(love->hovered);
    router.pointer_left();
    EXPECT_FALSE(love->hovered);
}

TEST_F(InputRouterTest, ABoxIsMarkedUnderThePointerOnlyWhileItTakesTaps) {
    auto box = [&](const char* pile) { return t.find(std::string("piles/") + pile).get_component<rt::BoxCollider>(); };
    auto* relay = t.find("piles/pile_1").get_component<FakeClick>();
    router.pointer_moved(pixel_of({0.0f, 0.05f, 0.0f}));
    EXPECT_TRUE(box("pile_1")->hovered);
    EXPECT_FALSE(box("pile_0")->hovered);
    relay->open = false;  // the table stops taking pile taps: the mark goes at the next refresh
    router.refresh();
    EXPECT_FALSE(box("pile_1")->hovered);
    relay->open = true;
    router.pointer_moved(pixel_of({0.5f, 0.05f, 0.0f}));  // pile_2 does not ask for a mark
    EXPECT_FALSE(box("pile_2")->hovered);
    EXPECT_FALSE(box("pile_1")->hovered);
    // A button over the pile takes the pointer, so the pile is not marked.
    t.find("home/cross").get_component<rt::Button>()->rect = {0, 0, 1280, 720};
    router.pointer_moved(pixel_of({0.0f, 0.05f, 0.0f}));
    EXPECT_FALSE(box("pile_1")->hovered);
}

TEST_F(InputRouterTest, SaysOnceTheKeyboardHasBeenUsed) {
    click(pixel_of({0.0f, 0.05f, 0.0f}));
    EXPECT_FALSE(router.keyboard_used());
    key("2");
    EXPECT_TRUE(router.keyboard_used());
}

TEST_F(InputRouterTest, NumberKeysTapThePilesInSceneOrder) {
    key("1");
    key("3");
    key("keypad_3");
    EXPECT_EQ(taps("pile_0"), 1);
    EXPECT_EQ(taps("pile_1"), 0);
    EXPECT_EQ(taps("pile_2"), 2);
    t.find("piles/pile_1").set_active(false);  // hidden piles take no key
    key("2");
    EXPECT_EQ(taps("pile_1"), 0);
    key("4");  // there is no fourth pile
}

TEST_F(InputRouterTest, SpacePressesTheNextControlOnlyWhileItShows) {
    key("space");
    EXPECT_EQ(calls(), "");
    t.find("sheet").set_active(true);
    key("space");
    EXPECT_EQ(calls(), "sig_carta");
}

TEST_F(InputRouterTest, TabCyclesOverPressableButtonsAndEnterPressesTheFocused) {
    EXPECT_EQ(router.focused(), nullptr);
    key("tab");
    EXPECT_EQ(router.focused(), &t.find("home/cross"));
    key("tab");
    EXPECT_EQ(router.focused(), &t.find("home/love"));
    key("tab");  // "locked" and the hidden "next" are skipped: back to the first
    EXPECT_EQ(router.focused(), &t.find("home/cross"));
    key("tab", true);
    EXPECT_EQ(router.focused(), &t.find("home/love"));
    key("return");
    EXPECT_EQ(calls(), "boton(1)");
    // A focused button that disappears loses the focus and Enter does nothing.
    t.find("home").set_active(false);
    EXPECT_EQ(router.focused(), nullptr);
    key("return");
    EXPECT_EQ(calls(), "boton(1)");
}

TEST_F(InputRouterTest, KeysReachTheGameByNameForOneFrame) {
    router.key_down("escape", false);
    router.key_down("a", false);
    bool escape = false, a = false;
    t.engine().frame(1.0 / 60, [&] {
        escape = t.engine().input().key_down("escape");
        a = t.engine().input().key_down("a");
    });
    EXPECT_TRUE(escape);
    EXPECT_TRUE(a);
    t.engine().frame(1.0 / 60, [&] { escape = t.engine().input().key_down("escape"); });
    EXPECT_FALSE(escape);
}

TEST_F(InputRouterTest, FullScreenAdTakesThePointerAndClosesWhenAllowed) {
    FakeAds ads;
    router.set_ads(&ads);
    ads.view_.full_screen = true;
    glm::vec4 close = canvas.place(fe::ad_layout().close);
    glm::vec2 on_close{close.x + close.z / 2, close.y + close.w / 2};

    click({180, 230});  // the ad covers the home buttons
    click(on_close);    // not closable yet
    key("escape");
    EXPECT_EQ(calls(), "");
    EXPECT_EQ(ads.closes, 0);
    EXPECT_FALSE(t.find("home/cross").get_component<rt::Button>()->hovered);

    ads.view_.can_close = true;
    click(on_close);
    router.key_down("escape", false);
    bool game_saw_escape = true;
    t.engine().frame(1.0 / 60, [&] { game_saw_escape = t.engine().input().key_down("escape"); });
    EXPECT_EQ(ads.closes, 2);
    EXPECT_FALSE(game_saw_escape);  // the back key closed the ad instead of quitting

    ads.view_.full_screen = false;
    click({180, 230});
    EXPECT_EQ(calls(), "boton(0)");
}

TEST_F(InputRouterTest, StateOfAReplacedSceneIsDropped) {
    key("tab");
    router.pointer_down({180, 230});
    t.load_text(kScene);  // the same layout, new objects
    EXPECT_EQ(router.focused(), nullptr);
    router.pointer_up({180, 230});  // went down in the old scene: no press in the new one
    t.frames(1);
    EXPECT_EQ(calls(), "");
}

}  // namespace
