// carta: the face taken from the atlas, and the glide toward the pose that `ubica` hands it.

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "cards/card_scene.h"
#include "cards/carta.h"
#include "cards/room.h"
#include "platform/room_context.h"
#include "runtime/builtin/mesh_holder.h"
#include "runtime/builtin/particle_effect.h"
#include "support/test_engine.h"

namespace {

// The constructor installs the card code into a fresh engine before a test loads its scene. Each
// test has its own engine, so no card or glide carries over from one to the next.
class CardTest : public ::testing::Test {
protected:
    CardTest() {
        platform::RoomContext context{t.engine(), platform::Settings{}, true, {}, {}};
        game::cards::install(context);
    }

    /// Loads a scene holding the given objects (JSON texts joined by commas) and the card mesh.
    void load(const std::string& objects) {
        // The objects are pasted between the brackets of a JSON array, so a caller joins several
        // with commas and adds no comma at the end.
        t.load_text(R"({"meshes": {)" + test::card_mesh_json() + R"(}, "objects": [)" + objects + "]}");
    }

    // Both lookups dereference what they find, so the path has to name an object that really holds
    // the component.
    game::carta& card(const std::string& path) { return *t.find(path).get_component<game::carta>(); }
    rt::ParticleEffect& sparks(const std::string& path) {
        return *t.find(path + "/sparks").get_component<rt::ParticleEffect>();
    }

    test::TestEngine t;
};

struct FaceCase {
    int num;
    float u0, u1, v0, v1;  // the 32-bit results; the top and right edges lie a hair beyond 1
};

// Each row gives a card number and the atlas rectangle that its face must show.
class CartaFace : public CardTest, public ::testing::WithParamInterface<FaceCase> {};

TEST_P(CartaFace, PointsTheFirstFourCoordinatesAtItsAtlasCell) {
    const FaceCase& f = GetParam();
    // The second card uses the same mesh, which makes it a shared one: the first card must write
    // its face into a copy of its own.
    load(test::card_json("card", f.num) + "," + test::card_json("other", 1));
    auto& holder = *t.find("card").get_component<rt::MeshHolder>();
    auto uv = holder.drawn_mesh().uvs;
    ASSERT_EQ(uv.size(), 8u);
    // The order follows the mesh's first four positions: lower left, lower right, upper left,
    // upper right. Swapping two of them would mirror or twist the face.
    const glm::vec2 corners[4] = {{f.u0, f.v0}, {f.u1, f.v0}, {f.u0, f.v1}, {f.u1, f.v1}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(uv[k].x, corners[k].x) << "item " << k;
        EXPECT_FLOAT_EQ(uv[k].y, corners[k].y) << "item " << k;
    }
    // The back keeps its coordinates, and the mesh shared with the other card is left alone.
    EXPECT_EQ(uv[4], glm::vec2(0.5f, 0.5f));
    EXPECT_EQ(uv[7], glm::vec2(0.6f, 0.6f));
    EXPECT_TRUE(holder.has_instance());
    // No row has (0, 0) as its lower left corner, so a face written into the shared mesh would
    // show here for every card number tested.
    EXPECT_EQ(holder.shared_mesh().uvs[0], glm::vec2(0.0f, 0.0f));
    // Addresses are compared, not contents: the card must point at the very mesh that its holder
    // gives out.
    EXPECT_EQ(card("card").mesh, &holder.mesh());
}

// The atlas has 13 columns and 6 rows, counted from the top left, while v grows upward. Number 40
// = 3 * 13 + 1 is column 1 of row 3, so u starts at 1/13 = 0.0769 and v at 1 - 4/6 = 0.3333. The
// other rows take both ends of the first row, the start of the second and the last cell.
INSTANTIATE_TEST_SUITE_P(Atlas, CartaFace,
                         ::testing::Values(FaceCase{0, 0.0f, 0.07692308f, 0.8333335f, 1.0000002f},
                                           FaceCase{12, 0.923077f, 1.0000001f, 0.8333335f, 1.0000002f},
                                           FaceCase{13, 0.0f, 0.07692308f, 0.6666668f, 0.8333335f},
                                           FaceCase{40, 0.07692308f, 0.15384616f, 0.3333334f, 0.5000001f},
                                           FaceCase{77, 0.923077f, 1.0000001f, 0.0f, 0.1666667f}));

// The deck's offset and quarter turn make the card's world pose differ from its local one, so a
// target taken from local values would be caught.
TEST_F(CardTest, StartsRestingWithItsTargetWhereItStands) {
    load(R"({"name": "deck", "position": [1, 2, 3], "euler": [0, 90, 0], "children": [)" +
         test::card_json("card", 5, "[0.5, 0, 0]") + "]}");
    game::carta& c = card("deck/card");
    rt::Transform& tr = t.find("deck/card").transform();
    EXPECT_FALSE(c.dale);
    EXPECT_EQ(c.mipos, tr.position());  // world values, not the local ones
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::fabs(glm::dot(c.mirot, tr.rotation())), 1.0f, 1e-6f);
    ASSERT_NE(c.fx, nullptr);
    EXPECT_EQ(&c.fx->object(), &t.find("deck/card/sparks"));
    // Without a call to `ubica` the frames must not move the card.
    t.frames(3);
    EXPECT_EQ(tr.position(), c.mipos);
}

TEST_F(CardTest, OneUnitAwaySnapsOnTheNinetySixthStep) {
    load(test::card_json("card", 0));
    game::carta& c = card("card");
    rt::Transform& tr = t.find("card").transform();
    c.ubica({1.0f, 0.0f, 0.0f}, tr.rotation());
    EXPECT_TRUE(c.dale);
    EXPECT_TRUE(sparks("card").is_playing());

    t.frames(1);
    EXPECT_FLOAT_EQ(tr.position().x, 0.07f);  // 7 % of the way, once per frame
    t.frames(94);                             // 95 steps: still 0.93^95 > 0.001 away
    EXPECT_TRUE(c.dale);
    EXPECT_NE(tr.position().x, 1.0f);
    EXPECT_TRUE(sparks("card").is_playing());
    // Each step leaves 93 % of the distance. 0.93^95 is about 0.00101 and 0.93^96 about 0.00094,
    // so step 96 is the first to come within 0.001. There the card takes the exact target, clears
    // `dale` and stops the sparks.
    t.frames(1);
    EXPECT_FALSE(c.dale);
    EXPECT_EQ(tr.position(), glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_FALSE(sparks("card").is_playing());
}

TEST_F(CardTest, TargetAtItsOwnPoseEndsOnTheNextStep) {
    load(test::card_json("card", 0, "[0.2, 0.9, 0.4]"));
    game::carta& c = card("card");
    rt::Transform& tr = t.find("card").transform();
    // The distance is zero from the start, yet `ubica` still starts a glide and its sparks; the
    // next step is what ends both.
    c.ubica(tr.position(), tr.rotation());
    t.frames(1);
    EXPECT_FALSE(c.dale);
    EXPECT_EQ(sparks("card").play_count(), 1);  // told to play once, stopped after one frame
    EXPECT_FALSE(sparks("card").is_playing());
}

TEST_F(CardTest, RotationOnlyTargetIsReachedInOneStep) {
    load(test::card_json("card", 0));
    game::carta& c = card("card");
    rt::Transform& tr = t.find("card").transform();
    glm::quat target = rt::euler_to_quat({90.0f, 0.0f, 30.0f});
    // One blend alone would stop at 70 % of the turn, far outside the tolerance below, so the
    // check passes only if the last step copies the target rotation.
    c.ubica(tr.position(), target);
    t.frames(1);
    // Only the position decides when the glide ends, so the rotation snaps after one blend.
    EXPECT_FALSE(c.dale);
    EXPECT_NEAR(std::fabs(glm::dot(tr.rotation(), target)), 1.0f, 1e-6f);
}

TEST_F(CardTest, RotationBlendsSeventyPercentPerStepTheShorterWay) {
    load(test::card_json("card", 0));
    game::carta& c = card("card");
    rt::Transform& tr = t.find("card").transform();
    // The same rotation as a negated quaternion: the shorter way is no turn at all.
    glm::quat same = -tr.rotation();
    // The target lies one unit away to keep the glide going. With the position already reached,
    // the step would snap the rotation and hide the blend.
    c.ubica({0.0f, 0.0f, 1.0f}, same);
    t.frames(1);
    EXPECT_NEAR(std::fabs(glm::dot(tr.rotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-6f);

    glm::quat quarter = rt::euler_to_quat({0.0f, 90.0f, 0.0f});
    c.ubica({0.0f, 0.0f, 1.0f}, quarter);
    t.frames(1);
    // The blend is a normalized linear mix, not a turn at constant speed: 0.3 of no turn and 0.7
    // of a quarter turn come to about 64 of the 90 degrees.
    glm::quat expected = glm::normalize(glm::quat(1, 0, 0, 0) * 0.3f + quarter * 0.7f);
    EXPECT_NEAR(std::fabs(glm::dot(tr.rotation(), expected)), 1.0f, 1e-6f);
}

TEST_F(CardTest, NewTargetMidGlideChangesCourseOnTheNextStep) {
    load(test::card_json("card", 0));
    game::carta& c = card("card");
    rt::Transform& tr = t.find("card").transform();
    c.ubica({1.0f, 0.0f, 0.0f}, tr.rotation());
    t.frames(10);
    glm::vec3 before = tr.position();
    // After ten steps x is 1 - 0.93^10, about 0.52. The new course starts from there, not from the
    // old target or the first position.
    c.ubica({0.0f, 0.0f, -1.0f}, tr.rotation());
    EXPECT_EQ(sparks("card").play_count(), 2);
    t.frames(1);
    glm::vec3 expected = before + (glm::vec3(0.0f, 0.0f, -1.0f) - before) * 0.07f;
    EXPECT_FLOAT_EQ(tr.position().x, expected.x);
    EXPECT_FLOAT_EQ(tr.position().z, expected.z);
    // About 1.13 units remain at the change of course, which takes some 97 steps to bring under
    // 0.001, so 200 frames are ample.
    t.frames(200);
    EXPECT_EQ(tr.position(), glm::vec3(0.0f, 0.0f, -1.0f));  // never stopped at the old target
}

// `where` is the object's name, then the component and the field that could not be filled, as in
// "c: carta.fx".
struct BadCard {
    const char* name;
    std::string objects;
    rt::LoadError code;
    const char* where;
};

class CartaBadScene : public CardTest, public ::testing::WithParamInterface<BadCard> {};

TEST_P(CartaBadScene, IsRefusedAtLoadNamingTheCard) {
    const BadCard& b = GetParam();
    // The mesh "bare" has three vertices, one fewer than the four face corners a card rewrites.
    rt::LoadIssues issues = t.engine().load_text_now(R"({"meshes": {)" + test::card_mesh_json() + R"(,
            "bare": {"positions": [[0,0,0],[1,0,0],[0,1,0]], "uvs": [[0,0],[1,0],[0,1]], "indices": [0,1,2]}},
            "objects": [)" + b.objects + "]}",
                                                     "cards");
    std::string all;
    for (const auto& i : issues) all += rt::format_issue(i) + "\n";
    // Exactly one issue is expected, so a card that lacks one thing must not set off further
    // reports.
    ASSERT_EQ(issues.size(), 1u) << all;
    EXPECT_EQ(issues[0].code, b.code);
    EXPECT_EQ(issues[0].where, b.where);
}

INSTANTIATE_TEST_SUITE_P(
    Cards, CartaBadScene,
    ::testing::Values(
        BadCard{"NoSparksChild",
                R"({"name": "c", "components": [{"type": "carta"}, {"type": "mesh_holder", "mesh": "card"}],
                    "children": [{"name": "marker"}]})",
                rt::LoadError::missing_component, "c: carta.fx"},
        BadCard{"ChildWithoutEffect",
                R"({"name": "c", "components": [{"type": "carta"}, {"type": "mesh_holder", "mesh": "card"}],
                    "children": [{"name": "marker"}, {"name": "sparks"}]})",
                rt::LoadError::missing_component, "c: carta.fx"},
        BadCard{"NoMesh",
                R"({"name": "c", "components": [{"type": "carta"}],
                    "children": [{"name": "marker"}, {"name": "sparks", "components": [{"type": "particle_effect"}]}]})",
                rt::LoadError::missing_component, "c: carta.mesh"},
        BadCard{"MeshWithoutFaceCorners",
                R"({"name": "c", "components": [{"type": "carta"}, {"type": "mesh_holder", "mesh": "bare"}],
                    "children": [{"name": "marker"}, {"name": "sparks", "components": [{"type": "particle_effect"}]}]})",
                rt::LoadError::bad_content, "c: carta.mesh"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
