// The table room backdrop: its geometry, its painted textures, and the main scene's lights and
// camera that go with it.

#include <gtest/gtest.h>

#include "reading/table_backdrop.h"
#include "reading/table_fixture.h"
#include "runtime/builtin/camera.h"
#include "runtime/builtin/light.h"

namespace {

TEST(TableBackdrop, TheTableTopCarriesTheCardsAndEveryPieceIsSound) {
    rt::Backdrop room = game::reading::build_table_backdrop();
    ASSERT_TRUE(room.shadow_area);
    const rt::ShadowArea& table = *room.shadow_area;
    // The home fan (radius 0.4 around (0, 0.9214, 0.78)) and the piles lie on the table.
    for (glm::vec3 p : {glm::vec3(0, 0.9214f, 0.78f), glm::vec3(-0.4f, 0.92f, 0.78f), glm::vec3(0.4f, 0.92f, 0.78f),
                        glm::vec3(0, 0.92f, 0.38f), glm::vec3(0, 0.92f, 1.18f)})
        EXPECT_TRUE(table.contains(p));
    EXPECT_FALSE(table.contains({0, 0.92f, 0.05f}));  // the figure sits behind it
    EXPECT_EQ(game::reading::table_backdrop_flames().size(), 2u);

    bool has_cloth = false;
    for (const rt::BackdropPiece& piece : room.pieces) {
        const std::string& name = piece.texture.name;
        has_cloth = has_cloth || name == "cloth";
        ASSERT_EQ(piece.indices.size() % 3, 0u) << name;
        for (unsigned i : piece.indices) ASSERT_LT(i, piece.vertices.size()) << name;
        for (const auto& v : piece.vertices) ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << name;
        EXPECT_EQ(rt::paint_texture(piece.texture, 16).size(), 16u * 16u * 4u) << name;
    }
    EXPECT_TRUE(has_cloth);
}

TEST(TableBackdrop, TheDrapedTableHidesWhatIsUnderItFromAnEyeAbove) {
    rt::Backdrop room = game::reading::build_table_backdrop();
    ASSERT_TRUE(room.solid);
    const rt::SolidBox& box = *room.solid;
    // No vertex of the room lies inside the box: the cloth is all around it, never within.
    for (const rt::BackdropPiece& piece : room.pieces)
        for (const auto& v : piece.vertices) {
            const glm::vec3 p = v.position;
            const bool inside = glm::all(glm::greaterThan(p, box.min)) && glm::all(glm::lessThan(p, box.max));
            ASSERT_FALSE(inside) << piece.texture.name << " at " << p.x << " " << p.y << " " << p.z;
        }
    const glm::vec3 camera(0.0f, 1.55f, 1.85f);  // the main scene's
    struct Case {
        const char* what;
        glm::vec3 point, eye;
        bool hidden;
    };
    const Case cases[] = {
        {"under the middle of the top", {0, 0.6f, 0.8f}, camera, true},
        {"her lap, behind the table and below its top", {0, 0.7f, 0.05f}, camera, true},
        {"a card on the top", {0, 0.93f, 0.8f}, camera, false},
        {"her head, behind the table and above it", {0, 1.4f, 0.0f}, camera, false},
        {"her hands just over the back edge", {0.1f, 0.95f, 0.25f}, camera, false},
        {"before the table, near the floor", {0, 0.1f, 1.7f}, camera, false},
        {"beside the table, below its top", {1.6f, 0.6f, 0.8f}, camera, false},
        {"under the top, seen from below it", {0, 0.6f, 0.8f}, {0, 0.5f, 3.0f}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(box.hides(c.point, c.eye), c.hidden) << c.what;
}

TEST(TableBackdrop, TexturesArePaintedTheSameEveryTime) {
    int painted = 0;
    for (const rt::BackdropPiece& piece : game::reading::build_table_backdrop().pieces) {
        if (!piece.texture.paint) continue;  // plain white
        ++painted;
        const std::string& name = piece.texture.name;
        std::vector<std::uint8_t> a = rt::paint_texture(piece.texture, 32), b = rt::paint_texture(piece.texture, 32);
        EXPECT_EQ(a, b) << name;
        // Not a flat colour: the painting did something.
        bool varied = false;
        for (std::size_t i = 4; i < a.size() && !varied; i += 4) varied = a[i] != a[0];
        EXPECT_TRUE(varied) << name;
    }
    EXPECT_GE(painted, 5);  // wall, floor, cloth, drape, wood
}

using TableBackdropScene = test::TableTest;

// The cards rest on the cloth: none sinks into the table top and none floats above it by more
// than the deck's own height, wherever the home fan lays them.
TEST_F(TableBackdropScene, TheCardsLieOnTheTableTop) {
    start();
    until_home();
    const rt::ShadowArea top = *game::reading::build_table_backdrop().shadow_area;
    std::size_t on_table = 0;
    for (rt::SceneObject* card : table().cartas) {
        const glm::vec3 at = card->transform().position();
        if (!top.contains(at)) continue;  // a card held up to the sheet
        ++on_table;
        EXPECT_GE(at.y, top.top_y - 1e-4f) << card->path();
        EXPECT_LE(at.y, top.top_y + 0.03f) << card->path();
    }
    EXPECT_EQ(on_table, table().cartas.size());  // at home the whole deck is on the table
}

// The camera's backdrop is the one the reading room adds, and the scene's flame lights burn on
// the room's candles.
TEST_F(TableBackdropScene, TheCameraNamesTheRoomAndTheFlamesBurnOnItsCandles) {
    start();
    auto* camera = t.find("camera").get_component<rt::Camera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_NE(t.engine().backdrops().find(camera->backdrop), nullptr);

    std::vector<glm::vec3> flames;
    for (rt::SceneObject* object : t.scene().all_objects()) {
        auto* light = object->get_component<rt::Light>();
        if (light && light->flame) flames.push_back(object->transform().position());
    }
    std::vector<glm::vec3> candles = game::reading::table_backdrop_flames();
    ASSERT_EQ(flames.size(), candles.size());
    for (std::size_t i = 0; i < flames.size(); ++i) EXPECT_LT(glm::length(flames[i] - candles[i]), 1e-5f) << i;
}

}  // namespace
