#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "runtime/scene/transform.h"
#include "support/test_engine.h"

namespace {

bool near(glm::vec3 a, glm::vec3 b, float eps = 1e-3f) { return glm::all(glm::epsilonEqual(a, b, eps)); }

TEST(Euler, ComposesZThenXThenYAboutTheFixedAxes) {
    // Z 90 turns +X into +Y; X 90 then turns +Y into +Z; Y 90 turns +Z into +X.
    glm::quat q = rt::euler_to_quat({90, 90, 90});
    EXPECT_TRUE(near(q * glm::vec3(1, 0, 0), {1, 0, 0}));
    // A card lying in the fan: X 90 lays the local +Y axis along world +Z.
    EXPECT_TRUE(near(rt::euler_to_quat({90, 0, 0}) * glm::vec3(0, 1, 0), {0, 0, 1}));
}

// Euler angles turn about Z, then X, then Y, each about the fixed world axes. The pairs of
// quarter turns tell that order from any other: each would carry the vector elsewhere.
TEST(Euler, TurnsVectorsAsZThenXThenY) {
    struct Case {
        glm::vec3 euler;
        glm::vec3 from, to;
    };
    const float h = 0.70710678f;
    const Case cases[] = {
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},    {{90, 0, 0}, {0, 1, 0}, {0, 0, 1}},   {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, 0, -90}, {1, 0, 0}, {0, -1, 0}},  {{180, 0, 0}, {0, 1, 0}, {0, -1, 0}}, {{45, 0, 0}, {0, 1, 0}, {0, h, h}},
        {{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},  // Z before X (X first would give +Y)
        {{90, 90, 0}, {0, 1, 0}, {1, 0, 0}},  // X before Y (Y first would give +Z)
        {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},  // Z before Y (Y first would give -Z)
        {{90, 90, 90}, {0, 0, 1}, {0, -1, 0}}, {{90, 90, 90}, {0, 1, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        const glm::vec3 got = rt::euler_to_quat(c.euler) * c.from;
        EXPECT_TRUE(near(got, c.to)) << "euler " << c.euler.x << " " << c.euler.y << " " << c.euler.z << ": got "
                                     << got.x << " " << got.y << " " << got.z;
    }
}

TEST(Euler, ReadsBackInZeroTo360) {
    const glm::vec3 cases[] = {{90, 0, 90}, {10, 20, 30}, {270, 0, 0}, {0, 359, 1}, {45, 180, 270}, {300, 10, 200}};
    for (glm::vec3 e : cases) {
        glm::vec3 back = rt::quat_to_euler(rt::euler_to_quat(e));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        // Same rotation, whichever equivalent angles came back.
        glm::quat a = rt::euler_to_quat(e), b = rt::euler_to_quat(back);
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f) << e.x << " " << e.y << " " << e.z;
    }
    EXPECT_TRUE(near(rt::quat_to_euler(rt::euler_to_quat({10, 20, 30})), {10, 20, 30}));
}

TEST(Transform, WorldValuesGoThroughTheParents) {
    test::TestEngine t;
    t.load_text(R"({"objects": [{"name": "p", "position": [1, 0, 0], "euler": [0, 90, 0], "scale": [2, 2, 2],
                                 "children": [{"name": "c", "position": [0, 0, 1]}]}]})");
    rt::Transform& c = t.find("p/c").transform();
    EXPECT_TRUE(near(c.position(), {3, 0, 0}));  // (0,0,1) scaled by 2, turned about Y onto +X, moved by 1
    c.set_position({1, 5, 0});
    EXPECT_TRUE(near(c.position(), {1, 5, 0}));
    EXPECT_TRUE(near(c.local_position(), {0, 2.5f, 0}));
    c.set_rotation(rt::euler_to_quat({0, 0, 0}));
    EXPECT_TRUE(near(c.euler(), {0, 0, 0}) || near(c.euler(), {0, 360, 0}));
}

}  // namespace
