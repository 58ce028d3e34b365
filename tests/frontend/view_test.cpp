// The canvas fit, the camera's projection and rays, box hits and picking on small scenes.

#include <cmath>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "frontend/ad_layout.h"
#include "frontend/canvas.h"
#include "frontend/picking.h"
#include "frontend/view_camera.h"
#include "runtime/builtin/camera.h"
#include "runtime/scene/transform.h"
#include "support/test_engine.h"

namespace {

// One canvas unit is as many pixels across as down; a 16:9 window shows exactly the reference,
// and an anchored rect keeps its distance to its anchor as the canvas changes shape.
TEST(Canvas, PlacesRectsByTheirAnchors) {
    struct Case {
        glm::ivec2 pixels;
        float scale;
        glm::vec2 size;
    };
    const Case cases[] = {
        {{1280, 720}, 1.0f, {1280, 720}},
        {{1920, 1080}, 1.5f, {1280, 720}},
        {{2560, 1080}, 1.5f, {2560 / 1.5f, 720}},  // 21:9: more units across
        {{800, 600}, 0.8f, {1000, 750}},           // 4:3: the narrowest canvas, taller
        {{1280, 800}, 1.0f + 1.0f / 9.0f, {1152, 720}},
    };
    const glm::vec4 rect{40, 200, 280, 60};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixels.x << "x" << c.pixels.y);
        fe::Canvas canvas(c.pixels);
        EXPECT_NEAR(canvas.scale(), c.scale, 1e-5f);
        EXPECT_NEAR(canvas.size().x, c.size.x, 1e-2f);
        EXPECT_NEAR(canvas.size().y, c.size.y, 1e-2f);
        glm::vec2 extra = canvas.size() - glm::vec2(1280, 720);
        // Top left: the rect stays where the reference puts it.
        EXPECT_EQ(canvas.place(rect, {0, 0}), rect);
        // Right edge: the same distance from the right edge as in the reference.
        glm::vec4 right = canvas.place({960, 200, 280, 60}, {1, 0});
        EXPECT_NEAR(canvas.size().x - (right.x + right.z), 40.0f, 1e-3f);
        // Centre: the same offset from the centre.
        glm::vec4 centred = canvas.place({540, 310, 200, 100}, {0.5f, 0.5f});
        EXPECT_NEAR(centred.x + 100 - canvas.size().x / 2, 0.0f, 1e-3f);
        EXPECT_NEAR(centred.y + 50 - canvas.size().y / 2, 0.0f, 1e-3f);
        // Bottom: the same distance from the bottom edge.
        glm::vec4 bottom = canvas.place({0, 600, 10, 100}, {0, 1});
        EXPECT_NEAR(bottom.y, 600 + extra.y, 1e-3f);
        // Pixels and canvas units convert both ways.
        glm::vec4 px = canvas.rect_to_pixels(rect, {0, 0});
        EXPECT_NEAR(px.z, rect.z * c.scale, 1e-3f);
        EXPECT_NEAR(canvas.to_canvas(canvas.to_pixels({123, 456})).y, 456.0f, 1e-3f);
    }
    // Upright, what keeps to the middle of a side edge goes to its bottom corner; the centre stays.
    fe::Canvas upright({1080, 1920});
    const float below = upright.size().y - 720;
    EXPECT_NEAR(upright.place({16, 431, 240, 58}, {0, 0.5f}).y, 431 + below, 1e-3f);
    EXPECT_NEAR(upright.place({1024, 431, 240, 58}, {1, 0.5f}).y, 431 + below, 1e-3f);
    EXPECT_NEAR(upright.place({540, 310, 200, 100}, {0.5f, 0.5f}).y, 310 + below / 2, 1e-3f);
    fe::Canvas degenerate({0, 0});  // a minimised window
    EXPECT_GT(degenerate.scale(), 0.0f);
}

// By physical size: type is never below 14 CSS pixels; on a touch screen hit areas are at least
// 44 CSS pixels each way and the side columns grow about their anchors until their 58-unit
// controls are 44 CSS pixels tall (but never past half the canvas's width each); a desktop window
// and a large touch screen keep the reference's sizes.
TEST(Canvas, ScalesByPhysicalSizeOnTouchScreens) {
    struct Case {
        const char* what;
        glm::ivec2 css;
        fe::Screen screen;
        float side_zoom;
    };
    const Case cases[] = {
        {"phone held sideways", {844, 390}, {3, true}, 44.0f / (58.0f * 390 / 720)},
        {"upright phone", {390, 844}, {3, true}, 44.0f / (58.0f * 0.39f)},
        {"narrow upright phone: the columns as wide as the canvas lets them", {360, 800}, {3, true}, 1000.0f / 512},
        {"tablet held sideways", {1180, 820}, {2, true}, 1.0f},
        {"upright tablet, whose controls are large enough", {820, 1180}, {2, true}, 1.0f},
        {"small desktop window", {640, 480}, {1, false}, 1.0f},
    };
    const glm::vec4 column{16, 431, 240, 58};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float density = c.screen.density;
        fe::Canvas canvas(glm::ivec2(glm::vec2(c.css) * density), c.screen);
        const float css_per_unit = canvas.scale() / density;
        EXPECT_NEAR(canvas.min_type_pixels(), 14.0f * density, 1e-4f);
        EXPECT_NEAR(canvas.zoom({0, 0.5f}), c.side_zoom, 1e-3f);
        EXPECT_EQ(canvas.zoom({0.5f, 0.5f}), 1.0f);
        EXPECT_EQ(canvas.zoom({0, 0}), 1.0f);
        // The left column's control: as tall as its zoom says, still at the left edge, inside.
        glm::vec4 placed = canvas.place(column, {0, 0.5f});
        EXPECT_NEAR(placed.w, 58.0f * c.side_zoom, 1e-2f);
        EXPECT_NEAR(placed.x, 16.0f * c.side_zoom, 1e-2f);
        EXPECT_LE(placed.y + placed.w, canvas.size().y);
        EXPECT_LE(canvas.place({1024, 431, 240, 58}, {1, 0.5f}).x + 1e-3f, canvas.size().x);
        // A small control's hit area: 44 CSS pixels on a touch screen, its own size elsewhere.
        glm::vec4 hit = canvas.hit_rect({100, 100, 20, 80});
        const float least = c.screen.touch ? 44.0f / css_per_unit : 0.0f;
        EXPECT_NEAR(hit.z, std::max(20.0f, least), 1e-3f);
        EXPECT_NEAR(hit.w, std::max(80.0f, least), 1e-3f);
        EXPECT_NEAR(hit.x + hit.z / 2, 110.0f, 1e-3f);  // about the same centre
    }
}

// The banner's caption keeps inside the banner: at its own size it shows as designed; where a
// screen draws it larger and it no longer fits the banner's width on one line, the picture takes
// the whole banner rather than let the line run over the controls and titles beside it.
TEST(Canvas, TheBannerCaptionNeverRunsPastTheBanner) {
    struct Case {
        const char* what;
        glm::ivec2 css;
        fe::Screen screen;
    };
    const Case cases[] = {
        {"desktop window", {1280, 720}, {1, false}}, {"phone held sideways", {844, 390}, {3, true}},
        {"upright phone", {390, 844}, {3, true}},    {"tablet held sideways", {1180, 820}, {2, true}},
        {"upright tablet", {820, 1180}, {2, true}},
    };
    const fe::AdLayout& layout = fe::ad_layout();
    constexpr float caption_size = 15.0f;  // canvas units, as the renderer draws it
    constexpr float chars = 54.0f, em_per_char = 0.55f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fe::Canvas canvas(glm::ivec2(glm::vec2(c.css) * c.screen.density), c.screen);
        const glm::vec4 banner = canvas.rect_to_pixels(layout.banner);
        const float design = caption_size * canvas.scale();
        const float type = std::max(design, canvas.min_type_pixels());
        const float width = chars * em_per_char * type;
        const fe::BannerParts parts = fe::banner_parts(banner, canvas.scale(), width, type, design);
        auto inside = [&](glm::vec4 r) {
            return r.x >= banner.x - 1e-3f && r.y >= banner.y - 1e-3f && r.x + r.z <= banner.x + banner.z + 1e-3f &&
                   r.y + r.w <= banner.y + banner.w + 1e-3f;
        };
        EXPECT_TRUE(inside(parts.picture));
        if (!parts.caption) {
            EXPECT_EQ(parts.picture, banner);
            EXPECT_GT(type, design);  // only a line drawn larger than its own size is left out
            continue;
        }
        const glm::vec4 line = *parts.caption;
        EXPECT_TRUE(inside(line));
        EXPECT_LE(parts.picture.y + parts.picture.w, line.y + 1e-3f);  // the picture above it
        EXPECT_GE(line.w, type);
        if (type > design) EXPECT_GE(line.z, width);
        else EXPECT_NEAR(line.w, layout.banner_caption_height * canvas.scale(), 1e-3f);  // as designed
    }
    // The upright phone's banner is far narrower than the line at the smallest type.
    fe::Canvas phone(glm::ivec2(390 * 3, 844 * 3), {3, true});
    const float type = phone.min_type_pixels();
    EXPECT_FALSE(fe::banner_parts(phone.rect_to_pixels(layout.banner), phone.scale(), chars * em_per_char * type, type,
                                  caption_size * phone.scale())
                     .caption);
}

TEST(Canvas, RectContainsItsTopLeftEdgesOnly) {
    glm::vec4 r{10, 10, 20, 20};
    EXPECT_TRUE(fe::rect_contains(r, {10, 10}));
    EXPECT_TRUE(fe::rect_contains(r, {29.9f, 29.9f}));
    EXPECT_FALSE(fe::rect_contains(r, {30, 15}));
    EXPECT_FALSE(fe::rect_contains(r, {15, 30}));
    EXPECT_FALSE(fe::rect_contains(r, {9.9f, 15}));
}

// The user's seat of the main scene: at (0, 1.55, 1.85), pitched down toward the table.
glm::mat4 seat() {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 1.55f, 1.85f));
    return m * glm::mat4_cast(rt::euler_to_quat({-27.12f, 0.0f, 0.0f}));
}

TEST(ViewCamera, ProjectsWhatItLooksAtToTheCentre) {
    fe::ViewCamera camera(seat(), 50.0f, 0.05f, 50.0f, {1280, 720});
    glm::vec3 ahead = camera.position() + camera.forward() * 2.0f;
    auto p = camera.project(ahead);
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(p->x, 640.0f, 0.01f);
    EXPECT_NEAR(p->y, 360.0f, 0.01f);
    // Above the view's centre is higher on the screen (smaller y), right is right.
    EXPECT_LT(camera.project(ahead + glm::vec3(0, 0.1f, 0))->y, 360.0f);
    EXPECT_GT(camera.project(ahead + glm::vec3(0.1f, 0, 0))->x, 640.0f);
    // Behind the eye there is nothing to project.
    EXPECT_FALSE(camera.project(camera.position() - camera.forward()).has_value());
}

TEST(ViewCamera, RayThroughAProjectedPointPassesThroughIt) {
    fe::ViewCamera camera(seat(), 50.0f, 0.05f, 50.0f, {1280, 720});
    for (glm::vec3 p : {glm::vec3(0, 0.9214f, 0.78f), glm::vec3(-0.4f, 0.92f, 0.5f), glm::vec3(0.3f, 1.2f, 0.05f)}) {
        fe::Ray ray = camera.ray_through(*camera.project(p));
        glm::vec3 to_point = p - ray.origin;
        float along = glm::dot(to_point, ray.direction);
        EXPECT_NEAR(glm::length(to_point - ray.direction * along), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    }
}

TEST(ViewCamera, ScaledCameraObjectDoesNotStretchTheView) {
    fe::ViewCamera plain(seat(), 50.0f, 0.05f, 50.0f, {1280, 720});
    fe::ViewCamera scaled(seat() * glm::scale(glm::mat4(1.0f), glm::vec3(3.0f)), 50.0f, 0.05f, 50.0f, {1280, 720});
    glm::vec3 p(0.2f, 0.92f, 0.7f);
    EXPECT_NEAR(glm::distance(*plain.project(p), *scaled.project(p)), 0.0f, 1e-3f);
}

// A window narrower than 16:9 keeps the 16:9 view's horizontal extent: a point at the left or
// right edge of the reference view is at the edge of every narrower window too, while a wider
// window keeps the vertical extent instead.
TEST(ViewCamera, NarrowWindowsKeepTheReferenceWidthInView) {
    fe::ViewCamera reference(seat(), 50.0f, 0.05f, 50.0f, {1280, 720});
    glm::vec3 ahead = reference.position() + reference.forward() * 2.0f;
    glm::vec3 right_edge = reference.position() + reference.forward() * 2.0f +
                           reference.right() * (2.0f * std::tan(glm::radians(25.0f)) * 16.0f / 9.0f);
    glm::vec3 top_edge = ahead + reference.up() * (2.0f * std::tan(glm::radians(25.0f)));
    ASSERT_NEAR(reference.project(right_edge)->x, 1280.0f, 0.05f);
    for (glm::ivec2 size : {glm::ivec2(800, 600), glm::ivec2(1280, 800), glm::ivec2(1080, 1080)}) {
        fe::ViewCamera narrow(seat(), 50.0f, 0.05f, 50.0f, size);
        EXPECT_NEAR(narrow.project(right_edge)->x, static_cast<float>(size.x), 0.05f);
        EXPECT_GT(narrow.project(top_edge)->y, 1.0f);  // more shows above the reference's top
    }
    fe::ViewCamera wide(seat(), 50.0f, 0.05f, 50.0f, {2560, 1080});
    EXPECT_NEAR(wide.project(top_edge)->y, 0.0f, 0.05f);
    EXPECT_LT(wide.project(right_edge)->x, 2560.0f - 1.0f);
}

// An upright window is framed for itself: a cut of the reference width across, its centre a
// little above the middle of the picture, so the height goes to the table below the view's
// centre rather than to what is above the reference's top; taps cast back through the same pixel.
TEST(ViewCamera, AnUprightWindowFramesTheTableBelowItsCentre) {
    fe::ViewCamera reference(seat(), 50.0f, 0.05f, 50.0f, {1280, 720});
    const float half = std::tan(glm::radians(25.0f));
    glm::vec3 ahead = reference.position() + reference.forward() * 2.0f;
    glm::vec3 top_edge = ahead + reference.up() * (2.0f * half);
    glm::vec3 cut_edge =
        ahead + reference.right() * (2.0f * half * 16.0f / 9.0f * fe::ViewCamera::portrait_width_share);
    for (glm::ivec2 size : {glm::ivec2(1080, 1920), glm::ivec2(390, 844), glm::ivec2(820, 1180)}) {
        fe::ViewCamera upright(seat(), 50.0f, 0.05f, 50.0f, size);
        EXPECT_NEAR(upright.project(cut_edge)->x, static_cast<float>(size.x), 0.05f);
        glm::vec2 centre = *upright.project(ahead);
        EXPECT_LT(centre.y, 0.5f * static_cast<float>(size.y));  // more below the centre than above
        EXPECT_GT(upright.project(top_edge)->y, 0.0f);           // the reference's top is in view
        fe::Ray back = upright.ray_through(centre);
        EXPECT_NEAR(glm::dot(back.direction, upright.forward()), 1.0f, 1e-4f);
    }
}

TEST(IntersectBox, HitsRotatedAndScaledBoxesAtTheirFaces) {
    fe::Ray down{{0, 2, 0}, {0, -1, 0}};
    // A unit box at the origin: the ray meets its top at y = 0.5.
    EXPECT_NEAR(*fe::intersect_box(down, glm::mat4(1.0f), glm::vec3(0), glm::vec3(1)), 1.5f, 1e-5f);
    // Scaled by 2 in y, the distance is still in world units.
    glm::mat4 tall = glm::scale(glm::mat4(1.0f), glm::vec3(1, 2, 1));
    EXPECT_NEAR(*fe::intersect_box(down, tall, glm::vec3(0), glm::vec3(1)), 1.0f, 1e-5f);
    // A thin box turned 90 degrees about z stands upright: its top is now at y = 1.
    glm::mat4 turned = glm::mat4_cast(rt::euler_to_quat({0, 0, 90}));
    EXPECT_NEAR(*fe::intersect_box(down, turned, glm::vec3(0), glm::vec3(2, 0.1f, 0.1f)), 1.0f, 1e-4f);
    // Off to the side, behind the ray, or inside it.
    EXPECT_FALSE(fe::intersect_box({{3, 2, 0}, {0, -1, 0}}, glm::mat4(1.0f), glm::vec3(0), glm::vec3(1)));
    EXPECT_FALSE(fe::intersect_box({{0, -2, 0}, {0, -1, 0}}, glm::mat4(1.0f), glm::vec3(0), glm::vec3(1)));
    EXPECT_NEAR(*fe::intersect_box({{0, 0, 0}, {1, 0, 0}}, glm::mat4(1.0f), glm::vec3(0), glm::vec3(1)), 0.0f, 1e-6f);
    // An object scaled flat has nowhere to be hit.
    EXPECT_FALSE(fe::intersect_box(down, glm::scale(glm::mat4(1.0f), glm::vec3(1, 0, 1)), glm::vec3(0), glm::vec3(1)));
}

const char* kPickScene = R"({"objects": [
  {"name": "cam", "position": [0, 2, 0], "euler": [-90, 0, 0], "components": [{"type": "camera"}]},
  {"name": "low", "position": [0, 0, 0], "components": [{"type": "box_collider", "size": [1, 0.2, 1]}]},
  {"name": "high", "position": [0, 0.5, 0], "components": [{"type": "box_collider", "size": [0.5, 0.2, 0.5]}]},
  {"name": "hidden_parent", "active": false, "children": [
    {"name": "highest", "position": [0, 1, 0], "components": [{"type": "box_collider", "size": [1, 0.2, 1]}]}]},
  {"name": "a", "components": [{"type": "button", "rect": [0, 0, 100, 100], "anchor": [0, 0]}]},
  {"name": "b", "components": [{"type": "button", "rect": [50, 50, 100, 100]}]},
  {"name": "c", "components": [{"type": "button", "rect": [60, 60, 10, 10], "interactable": false}]},
  {"name": "d", "active": false, "components": [{"type": "button", "rect": [0, 0, 1280, 720]}]}
]})";

TEST(Picking, NearestActiveColliderWins) {
    test::TestEngine t;
    t.load_text(kPickScene);
    fe::Ray down{{0, 2, 0}, {0, -1, 0}};
    EXPECT_EQ(fe::collider_hit(t.scene(), down), &t.find("high"));
    fe::Ray edge{{0.4f, 2, 0}, {0, -1, 0}};  // misses the small box, meets the large one
    EXPECT_EQ(fe::collider_hit(t.scene(), edge), &t.find("low"));
    EXPECT_EQ(fe::collider_hit(t.scene(), {{5, 2, 0}, {0, -1, 0}}), nullptr);
}

TEST(Picking, TopmostPressableButtonWins) {
    test::TestEngine t;
    t.load_text(kPickScene);
    fe::Canvas canvas({1280, 720});
    EXPECT_EQ(fe::button_at(t.scene(), canvas, {10, 10}), &t.find("a"));
    EXPECT_EQ(fe::button_at(t.scene(), canvas, {75, 75}), &t.find("b"));  // later in scene order is on top
    EXPECT_EQ(fe::button_at(t.scene(), canvas, {65, 65}), &t.find("b"));  // "c" is not interactable
    EXPECT_EQ(fe::button_at(t.scene(), canvas, {500, 500}), nullptr);     // "d" is hidden
    // On a wider canvas a centred button moves with the centre, one at the top left stays.
    fe::Canvas wide({2560, 1080});
    float shift = (wide.size().x - 1280) / 2;
    EXPECT_EQ(fe::button_at(t.scene(), wide, {10, 10}), &t.find("a"));
    EXPECT_EQ(fe::button_at(t.scene(), wide, {140 + shift, 140}), &t.find("b"));
    EXPECT_EQ(fe::button_at(t.scene(), wide, {140, 140}), nullptr);
}

// On a touch screen a point beside a small control, inside its grown hit area, presses it; where
// two grown areas meet, the nearer control wins, and the drawn rect of a control always beats
// another one's grown area. A mouse gets only the drawn rects.
TEST(Picking, SmallControlsTakeAFingerNearThem) {
    test::TestEngine t;
    t.load_text(R"({"objects": [
      {"name": "small", "components": [{"type": "button", "rect": [100, 100, 20, 20], "anchor": [0, 0]}]},
      {"name": "other", "components": [{"type": "button", "rect": [100, 135, 20, 20], "anchor": [0, 0]}]}]})");
    const fe::Canvas finger({1280, 720}, {1, true}), mouse({1280, 720});
    struct Case {
        glm::vec2 point;
        const char* by_finger;
        const char* by_mouse;
    };
    const Case cases[] = {
        {{110, 110}, "small", "small"}, {{110, 90}, "small", nullptr},  // 10 above its top edge
        {{110, 126}, "small", nullptr},                                 // nearer "small" than "other"
        {{110, 130}, "other", nullptr}, {{110, 136}, "other", "other"},
        {{150, 110}, nullptr, nullptr},  // beyond 44 units across
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        rt::SceneObject* got = fe::button_at(t.scene(), finger, c.point);
        EXPECT_EQ(got, c.by_finger ? &t.find(c.by_finger) : nullptr);
        got = fe::button_at(t.scene(), mouse, c.point);
        EXPECT_EQ(got, c.by_mouse ? &t.find(c.by_mouse) : nullptr);
    }
}

TEST(Picking, AClippedButtonTakesThePointerOnlyWhereItShows) {
    test::TestEngine t;
    t.load_text(R"({"objects": [
      {"name": "list", "components": [{"type": "clip", "rect": [0, 100, 400, 200], "anchor": [0, 0]}],
       "children": [{"name": "row", "children": [
         {"name": "half_out", "components": [{"type": "button", "rect": [10, 250, 100, 100], "anchor": [0, 0]}]}]}]},
      {"name": "free", "components": [{"type": "button", "rect": [500, 0, 100, 100], "anchor": [0, 0]}]}]})");
    fe::Canvas canvas({1280, 720});
    struct Case {
        glm::vec2 point;
        const char* hit;  // path, or null for nothing
    };
    const Case cases[] = {
        {{50, 260}, "list/row/half_out"},  // the part inside the list's clip
        {{50, 320}, nullptr},              // the part the clip cuts away
        {{550, 50}, "free"},               // nothing clips it
    };
    for (const Case& c : cases) {
        rt::SceneObject* hit = fe::button_at(t.scene(), canvas, c.point);
        EXPECT_EQ(hit, c.hit ? &t.find(c.hit) : nullptr) << c.point.x << "," << c.point.y;
    }
    auto area = fe::clip_area(t.find("list/row/half_out"), canvas);
    ASSERT_TRUE(area.has_value());
    EXPECT_EQ(*area, glm::vec4(0, 100, 400, 200));
    EXPECT_FALSE(fe::clip_area(t.find("free"), canvas).has_value());
}

TEST(Picking, FindsTheFirstActiveCamera) {
    test::TestEngine t;
    t.load_text(R"({"objects": [
      {"name": "off", "active": false, "components": [{"type": "camera", "fov_degrees": 10}]},
      {"name": "on", "components": [{"type": "camera", "fov_degrees": 20}]},
      {"name": "later", "components": [{"type": "camera", "fov_degrees": 30}]}]})");
    rt::Camera* camera = fe::find_active_camera(t.scene());
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->fov_degrees, 20.0f);
}

}  // namespace
