// The fortune-teller model: its file and mesh load, its clips loop, each clip does what it is
// named for (checked on the bones' world positions), nothing of her passes through another part
// of her or through the table, and sampling, blending and bad files behave.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "frontend/figure_face.h"
#include "frontend/figure_model.h"
#include "frontend/figure_shadow.h"
#include "support/test_engine.h"

namespace {

constexpr float table_top = 0.92f;

const fe::FigureModel& figure() {
    static const fe::FigureModel model = [] {
        std::string error;
        auto m = fe::FigureModel::load_file(std::string(test::assets_dir()) + "/figure/figure.json", error);
        if (!m) throw std::runtime_error(error);
        return *m;
    }();
    return model;
}

// Where the main scene stands her: behind the table, facing the user.
const glm::mat4 placement = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, 0.05f));

struct Frame {
    std::vector<glm::mat4> bones;
    glm::vec3 at(const char* bone) const { return glm::vec3(bones[figure().bone_index(bone)][3]); }
    glm::vec3 axis(const char* bone, glm::vec3 local) const {
        return glm::normalize(glm::vec3(bones[figure().bone_index(bone)] * glm::vec4(local, 0.0f)));
    }
};

Frame frame(const std::string& clip, double seconds) {
    const fe::FigureClip* c = figure().clip(clip);
    if (!c) throw std::runtime_error("no clip " + clip);
    return {figure().bone_matrices(figure().sample(*c, seconds), placement)};
}

// Samples a clip at 40 points over its length.
std::vector<Frame> over(const std::string& clip) {
    std::vector<Frame> frames;
    double length = figure().clip(clip)->seconds;
    for (int i = 0; i < 40; ++i) frames.push_back(frame(clip, length * i / 40.0));
    return frames;
}

const char* const kClips[] = {"idle",       "2manos",    "rezando", "idle_mesa", "pensando",
                              "YES_parado", "NO_parado", "nose",    "muerte"};

TEST(FigureModel, HasEveryClipTheTableUses) {
    EXPECT_FALSE(figure().triangles().empty());
    for (const auto& v : figure().triangles()) {
        ASSERT_GE(v.bone, 0);
        ASSERT_LT(v.bone, static_cast<int>(figure().bones().size()));
    }
    for (const char* name : kClips) {
        const fe::FigureClip* clip = figure().clip(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_FALSE(clip->tracks.empty()) << name;
    }
    EXPECT_EQ(figure().clip("Idle"), nullptr);  // names are exact
}

TEST(FigureModel, LoopedClipsEndWhereTheyStart) {
    for (const char* name : kClips) {
        const fe::FigureClip* clip = figure().clip(name);
        ASSERT_TRUE(clip->loop) << name;
        Frame start = frame(name, 0.0), end = frame(name, clip->seconds - 1e-4);
        for (const char* bone : {"hand_l", "hand_r", "head"})
            EXPECT_LT(glm::distance(start.at(bone), end.at(bone)), 0.01f) << name << " " << bone;
    }
}

std::vector<glm::vec3> skinned_mesh(const fe::FigurePose& pose, const fe::FigureSkin& skin);
const fe::FigureSkin& main_mesh() { return figure().skin(); }

TEST(FigureClips, RestingAtTheTableKeepsBothHandsOnTheCloth) {
    const fe::FigureClip* clip = figure().clip("idle_mesa");
    for (double t : {0.0, 1.3, 2.6}) {
        fe::FigurePose pose = figure().sample(*clip, t);
        Frame f{figure().bone_matrices(pose, placement)};
        std::vector<glm::vec3> mesh = skinned_mesh(pose, main_mesh());
        for (const char* hand : {"hand_l", "hand_r"}) {
            EXPECT_GT(f.at(hand).z, 0.3f) << hand;  // out over the table, whose back edge is at z = 0.18
            // The lowest point of the hand (its fingers) lies on the cloth, not above it.
            float lowest = 10;
            for (std::size_t i = 0; i < mesh.size(); ++i)
                if (glm::distance(mesh[i], f.at(hand)) < 0.12f) lowest = std::min(lowest, mesh[i].y);
            EXPECT_NEAR(lowest, table_top + 0.008f, 0.011f) << hand << " at " << t;
        }
    }
}

TEST(FigureClips, PrayingHoldsThePalmsTogetherBeforeTheChest) {
    for (const Frame& f : over("rezando")) {
        EXPECT_LT(glm::distance(f.at("hand_l"), f.at("hand_r")), 0.08f);
        EXPECT_GT(f.at("hand_l").y, table_top + 0.04f);
        EXPECT_GT(f.at("hand_l").z, f.at("chest").z + 0.12f);
        // The palms face each other across the middle.
        EXPECT_GT(glm::dot(f.axis("hand_l", {0, 0, -1}), glm::vec3(-1, 0, 0)), 0.7f);
        EXPECT_GT(glm::dot(f.axis("hand_r", {0, 0, -1}), glm::vec3(1, 0, 0)), 0.7f);
    }
}

TEST(FigureClips, GatheringSweepsTheHandsTogetherOverTheTable) {
    float closest = 10, widest = 0;
    for (const Frame& f : over("2manos")) {
        float d = glm::distance(f.at("hand_l"), f.at("hand_r"));
        closest = std::min(closest, d);
        widest = std::max(widest, d);
        EXPECT_LT(f.at("hand_l").y, table_top + 0.12f);
    }
    EXPECT_LT(closest, 0.2f);
    EXPECT_GT(widest, 0.6f);
}

TEST(FigureClips, ThinkingBringsAHandToTheChin) {
    for (const Frame& f : over("pensando")) EXPECT_LT(glm::distance(f.at("hand_r"), f.at("head")), 0.2f);
}

// How far the head's facing direction swings up and down, and left and right, over a clip.
std::pair<float, float> head_swing(const std::string& clip) {
    float min_pitch = 90, max_pitch = -90, min_yaw = 90, max_yaw = -90;
    for (const Frame& f : over(clip)) {
        glm::vec3 forward = f.axis("head", {0, 0, 1});
        float pitch = glm::degrees(std::asin(std::clamp(-forward.y, -1.0f, 1.0f)));
        float yaw = glm::degrees(std::atan2(forward.x, forward.z));
        min_pitch = std::min(min_pitch, pitch), max_pitch = std::max(max_pitch, pitch);
        min_yaw = std::min(min_yaw, yaw), max_yaw = std::max(max_yaw, yaw);
    }
    return {max_pitch - min_pitch, max_yaw - min_yaw};
}

TEST(FigureClips, YesNodsAndNoShakes) {
    auto [yes_pitch, yes_yaw] = head_swing("YES_parado");
    auto [no_pitch, no_yaw] = head_swing("NO_parado");
    // Seen from the user's seat a head that turns less than about 30 degrees reads as a twitch.
    EXPECT_GT(yes_pitch, 30.0f);
    EXPECT_LT(yes_yaw, 5.0f);
    EXPECT_GT(no_yaw, 60.0f);
    EXPECT_LT(no_pitch, 8.0f);
}

TEST(FigureClips, NotKnowingShrugsWithOpenPalms) {
    Frame shrug = frame("nose", 1.1);
    for (const char* hand : {"hand_l", "hand_r"}) {
        EXPECT_GT(shrug.at(hand).y, table_top + 0.1f) << hand;
        EXPECT_GT(std::abs(shrug.at(hand).x), 0.2f) << hand;
        EXPECT_GT(shrug.axis(hand, {0, 0, -1}).y, 0.6f) << hand;  // palm up
    }
    // The shoulders rise from where they rest.
    Frame rest = frame("nose", 0.0);
    EXPECT_GT(shrug.at("shoulder_l").y, rest.at("shoulder_l").y + 0.01f);
    EXPECT_GT(shrug.at("shoulder_r").y, rest.at("shoulder_r").y + 0.01f);
}

TEST(FigureClips, DeathIsMetWithHandsOnTheChestAndARaisedWarning) {
    Frame bowed = frame("muerte", 1.9);
    for (const char* hand : {"hand_l", "hand_r"})
        EXPECT_LT(glm::distance(bowed.at(hand), bowed.at("chest")), 0.25f) << hand;
    EXPECT_LT(bowed.axis("head", {0, 0, 1}).y, -0.3f);  // head bowed
    Frame warning = frame("muerte", 3.0);
    EXPECT_GT(warning.at("hand_r").y, warning.at("neck").y);
    EXPECT_GT(warning.axis("hand_r", {0, 0, -1}).z, 0.6f);  // palm out toward the user
}

// A two-bone model with one clip turning the child a quarter turn about y over one second.
std::string small_model(bool loop) {
    return std::string(R"({"bones": [{"name": "root"}, {"name": "arm", "parent": "root", "position": [0, 1, 0]}],
      "parts": [{"bone": "arm", "shape": "box", "size": [0.1, 0.1, 0.1]}],
      "clips": {"turn": {"seconds": 1, "loop": )") +
           (loop ? "true" : "false") + R"(, "tracks": [
        {"bone": "arm", "times": [0, 1], "rotations": [[0, 0, 0, 1], [0, 0.70710678, 0, 0.70710678]],
         "offsets": [[0, 0, 0], [0, 0.5, 0]]}]}}})";
}

// Steps between two bones in the hierarchy (0 for the same bone).
int bone_steps(int a, int b) {
    auto chain = [](int bone) {
        std::vector<int> up;
        for (; bone >= 0; bone = figure().bones()[static_cast<std::size_t>(bone)].parent) up.push_back(bone);
        return up;
    };
    std::vector<int> ca = chain(a), cb = chain(b);
    for (std::size_t i = 0; i < ca.size(); ++i)
        for (std::size_t j = 0; j < cb.size(); ++j)
            if (ca[i] == cb[j]) return static_cast<int>(i + j);
    return 1000;
}

// The parts that pass into one another in a pose. Parts on bones at most two steps apart are
// joined (a sleeve and its shoulder cap, the cap and the chest) and may overlap where they meet;
// any other two must stay apart, though they may touch: a corner of one may sink into the outer
// tenth of the other (hands pressed together in prayer).
std::vector<std::string> parts_passing_through(const fe::FigurePose& pose) {
    const fe::FigureModel& model = figure();
    std::vector<glm::mat4> bones = model.bone_matrices(pose, placement);
    const auto& parts = model.parts();
    std::vector<glm::mat4> to_local(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const fe::FigurePart& part = parts[i];
        glm::mat4 local = glm::translate(glm::mat4(1.0f), part.position) * glm::mat4_cast(part.rotation);
        to_local[i] = glm::inverse(bones[static_cast<std::size_t>(part.bone)] * local);
    }
    std::vector<std::vector<glm::vec3>> corners(parts.size());
    for (const fe::FigureVertex& v : model.triangles())
        corners[static_cast<std::size_t>(v.part)].push_back(
            glm::vec3(bones[static_cast<std::size_t>(v.bone)] * glm::vec4(v.position, 1.0f)));
    // Each part's corners lie on its surface, so a point farther from the part's middle than its
    // farthest corner (with a generous margin for coarse shapes) cannot be inside it: only the
    // points near a part need the exact test.
    struct Reach {
        glm::vec3 middle{0.0f};
        float radius2 = 0.0f;
    };
    std::vector<Reach> reach(parts.size());
    for (std::size_t b = 0; b < parts.size(); ++b) {
        if (corners[b].empty()) continue;
        for (const glm::vec3& p : corners[b]) reach[b].middle += p;
        reach[b].middle /= static_cast<float>(corners[b].size());
        float farthest = 0.0f;
        for (const glm::vec3& p : corners[b]) farthest = std::max(farthest, glm::distance(p, reach[b].middle));
        reach[b].radius2 = (1.5f * farthest) * (1.5f * farthest);
    }
    std::vector<std::string> found;
    for (std::size_t a = 0; a < parts.size(); ++a)
        for (std::size_t b = 0; b < parts.size(); ++b) {
            if (a == b || bone_steps(parts[a].bone, parts[b].bone) <= 2) continue;
            for (const glm::vec3& p : corners[a]) {
                glm::vec3 d = p - reach[b].middle;
                if (!corners[b].empty() && glm::dot(d, d) > reach[b].radius2) continue;
                if (parts[b].contains(glm::vec3(to_local[b] * glm::vec4(p, 1.0f)), 0.9f)) {
                    found.push_back(parts[a].name + " in " + parts[b].name);
                    break;
                }
            }
        }
    return found;
}

TEST(FigureClips, NoPartPassesThroughAnother) {
    for (const char* name : kClips) {
        const fe::FigureClip* clip = figure().clip(name);
        for (int i = 0; i < 40; ++i) {
            double t = clip->seconds * i / 40.0;
            std::vector<std::string> found = parts_passing_through(figure().sample(*clip, t));
            EXPECT_TRUE(found.empty()) << name << " at " << t << " s: " << testing::PrintToString(found);
        }
    }
}

// The table as the main scene builds it: the cloth's top at 0.92 over x in [-1.05, 1.05] and z
// in [0.18, 1.5], its sides hanging almost to the floor.
struct TableVolume {
    glm::vec3 lo{-1.05f, 0.14f, 0.18f};
    glm::vec3 hi{1.05f, table_top, 1.5f};
    // Lying on the cloth is touching it, not passing into it.
    bool holds(glm::vec3 p, float touch = 0.003f) const {
        return p.x > lo.x && p.x < hi.x && p.z > lo.z && p.z < hi.z && p.y > lo.y && p.y < hi.y - touch;
    }
};

// The rest-pose mesh skinned as the GPU does it, in the world, for one pose.
std::vector<glm::vec3> skinned_mesh(const fe::FigurePose& pose, const fe::FigureSkin& mesh) {
    std::vector<glm::mat4> skin = figure().skin_matrices(pose, placement);
    std::vector<glm::vec3> out;
    out.reserve(mesh.vertices.size());
    for (const fe::SkinVertex& v : mesh.vertices) {
        glm::mat4 m(0.0f);
        for (int i = 0; i < 4; ++i) m += skin[v.bones[i]] * (static_cast<float>(v.weights[i]) / 255.0f);
        out.push_back(glm::vec3(m * glm::vec4(v.position, 1.0f)));
    }
    return out;
}

TEST(FigureClips, NothingOfHerPassesIntoTheTable) {
    // Both what she is modelled from and the mesh drawn from it, in every sampled frame.
    const TableVolume table;
    for (const char* name : kClips) {
        const fe::FigureClip* clip = figure().clip(name);
        for (int i = 0; i < 40; ++i) {
            double t = clip->seconds * i / 40.0;
            fe::FigurePose pose = figure().sample(*clip, t);
            std::vector<glm::mat4> bones = figure().bone_matrices(pose, placement);
            std::vector<std::string> parts;
            for (const fe::FigureVertex& v : figure().triangles()) {
                glm::vec3 p = glm::vec3(bones[static_cast<std::size_t>(v.bone)] * glm::vec4(v.position, 1.0f));
                const std::string& part = figure().parts()[static_cast<std::size_t>(v.part)].name;
                if (table.holds(p) && std::find(parts.begin(), parts.end(), part) == parts.end()) parts.push_back(part);
            }
            EXPECT_TRUE(parts.empty()) << name << " at " << t << " s: " << testing::PrintToString(parts);
            for (const fe::FigureSkin* mesh : {&figure().skin(), &figure().far_skin()}) {
                int sunk = 0;
                for (const glm::vec3& p : skinned_mesh(pose, *mesh)) sunk += table.holds(p);
                EXPECT_EQ(sunk, 0) << name << " at " << t << " s: vertices of the "
                                   << (mesh == &figure().skin() ? "mesh" : "coarser mesh") << " in the table";
            }
        }
    }
}

TEST(FigureModel, BothMeshesAreSkinnedToTheBonesTheyCover) {
    for (const fe::FigureSkin* mesh : {&figure().skin(), &figure().far_skin()}) {
        const fe::FigureSkin& skin = *mesh;
        ASSERT_GT(skin.indices.size(), 3000u);
        EXPECT_LT(skin.indices.size() / 3, 40000u);  // modest for a software renderer
        // Each hand's vertices follow that hand through a clip: in the gathering sweep, whose hands
        // travel half a metre, every vertex weighted mostly to a hand stays within a hand's length
        // of its wrist.
        const fe::FigureClip* clip = figure().clip("2manos");
        for (double t : {0.0, 0.9, 1.2}) {
            fe::FigurePose pose = figure().sample(*clip, t);
            std::vector<glm::vec3> moved = skinned_mesh(pose, skin);
            Frame f{figure().bone_matrices(pose, placement)};
            for (const char* hand : {"hand_l", "hand_r"}) {
                int bone = figure().bone_index(hand);
                int counted = 0;
                for (std::size_t i = 0; i < moved.size(); ++i) {
                    const fe::SkinVertex& v = skin.vertices[i];
                    if (v.bones[0] != bone || v.weights[0] < 200) continue;
                    ++counted;
                    ASSERT_LT(glm::distance(moved[i], f.at(hand)), 0.2f) << hand << " at " << t;
                }
                EXPECT_GT(counted, 50) << hand;
            }
        }
    }
    // The coarser mesh has about half the triangles, for a figure small on screen.
    EXPECT_LT(figure().far_skin().indices.size() * 10, figure().skin().indices.size() * 7);
}

TEST(FigureModel, TheCoarserMeshIsDrawnWhenSheIsSmallOnScreen) {
    // The figure's threshold is 600 pixels a metre; the choice holds within 5 % either way.
    struct Case {
        float pixels_per_metre;
        bool far_before, far;
    };
    for (const Case& c : {Case{415, false, true}, Case{830, true, false}, Case{590, false, false},
                          Case{590, true, true}, Case{620, true, true}, Case{640, true, false}, Case{0, true, false}})
        EXPECT_EQ(figure().far_at(c.pixels_per_metre, c.far_before), c.far)
            << c.pixels_per_metre << " pixels a metre, coarser before: " << c.far_before;
    fe::FigureModel without_far;  // a figure with no coarser mesh always draws its own
    EXPECT_FALSE(without_far.far_at(100, true));
    EXPECT_EQ(&without_far.skin_for(true), &without_far.skin());
}

TEST(FigureClips, FingersPoseWithTheClips) {
    // How far a digit's first bone is bent from the hand it grows from, in degrees.
    auto bend = [](const Frame& f, const char* hand, const char* digit) {
        glm::mat3 h(f.bones[figure().bone_index(hand)]), d(f.bones[figure().bone_index(digit)]);
        return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(h[1]), glm::normalize(d[1])), -1.0f, 1.0f)));
    };
    for (const char* side : {"l", "r"})
        for (const char* digit : {"thumb", "index", "middle", "ring", "pinky"})
            for (const char* part : {"_1_", "_2_"})
                EXPECT_GE(figure().bone_index(std::string(digit) + part + side), 0) << digit << part << side;
    Frame thinking = frame("pensando", 1.0), flat = frame("idle_mesa", 1.0);
    EXPECT_GT(bend(thinking, "hand_r", "middle_1_r"), 40.0f);  // curled under the chin
    EXPECT_LT(bend(flat, "hand_r", "middle_1_r"), 12.0f);      // flat on the cloth
}

TEST(FigureFace, BlinksNowAndThenAndFollowsTheClip) {
    // Over two minutes: blinks that start at least a second apart, and never more than eight.
    std::vector<double> starts;
    double shut_time = 0;
    const double step = 1.0 / 120.0;
    float last = 0;
    for (double t = 0; t < 120.0; t += step) {
        float b = fe::blink_at(t);
        shut_time += b * step;
        if (b > 0.5f && last <= 0.5f) starts.push_back(t);
        last = b;
    }
    ASSERT_GE(starts.size(), 20u);
    for (std::size_t i = 1; i < starts.size(); ++i) {
        EXPECT_GT(starts[i] - starts[i - 1], 0.25) << i;  // a double blink at the closest
        EXPECT_LT(starts[i] - starts[i - 1], 8.0) << i;
    }
    EXPECT_LT(shut_time / 120.0, 0.06);  // her eyes are open nearly all the time

    auto share_at_table = [](const char* clip) {
        int n = 0;
        for (int i = 0; i < 600; ++i) n += fe::face_state(clip, i * 0.05).gaze == fe::FaceState::Gaze::table;
        return n / 600.0;
    };
    EXPECT_GT(share_at_table("idle_mesa"), 0.6);
    EXPECT_GT(share_at_table("2manos"), 0.6);
    EXPECT_LT(share_at_table("YES_parado"), 0.4);
    EXPECT_GT(share_at_table("idle"), 0.05);                // a glance at the cards now and then
    EXPECT_GE(fe::face_state("rezando", 1.0).blink, 0.5f);  // lids lowered in prayer
}

TEST(FigureFace, IrisesTurnTowardTheTargetWithinTheEye) {
    struct Case {
        glm::vec3 target;  // in head space: +x her left, +y up, +z ahead
        glm::vec2 sign;    // the expected direction of the offset (0: about the middle)
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 1.0f}, {0, 0}},   {{0.5f, 0.0f, 1.0f}, {1, 0}}, {{-0.5f, 0.0f, 1.0f}, {-1, 0}},
        {{0.0f, -0.6f, 1.0f}, {0, -1}}, {{0.0f, 0.5f, 1.0f}, {0, 1}}, {{5.0f, -5.0f, 0.1f}, {1, -1}},
    };
    for (const Case& c : cases) {
        glm::vec2 o = fe::iris_offset(c.target);
        for (int axis = 0; axis < 2; ++axis) {
            if (c.sign[axis] == 0) EXPECT_NEAR(o[axis], 0.0f, 0.02f);
            else EXPECT_GT(o[axis] * c.sign[axis], 0.05f);
            EXPECT_LE(std::abs(o[axis]), 0.45f);  // the iris never leaves the opening
        }
    }
}

TEST(FigureSkin, RoundTripsAndRefusesBadBytes) {
    fe::FigureSkin skin;
    fe::SkinVertex v{};
    v.position = {0.1f, 0.2f, 0.3f};
    v.bones = {1, 0, 0, 0};
    v.weights = {200, 55, 0, 0};
    skin.vertices = {v, v, v};
    skin.indices = {0, 1, 2};
    std::string error;
    const std::string good = skin.serialize();
    auto back = fe::FigureSkin::parse(good, 2, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->vertices[2].position, v.position);
    EXPECT_EQ(back->indices, skin.indices);

    auto changed = [&](std::size_t at, char value) {
        std::string bytes = good;
        bytes[at] = value;
        return bytes;
    };
    const std::size_t first_vertex = 12, bones_at = first_vertex + 40, weights_at = first_vertex + 44;
    const std::size_t indices_at = 12 + 3 * 48;
    const std::pair<const char*, std::string> bad[] = {
        {"magic", changed(0, 'X')},
        {"short", good.substr(0, good.size() - 1)},
        {"bone past the figure's", changed(bones_at, 2)},
        {"weights not adding up", changed(weights_at, 100)},
        {"index past the vertices", changed(indices_at, 3)},
    };
    for (const auto& [what, bytes] : bad) {
        error.clear();
        EXPECT_FALSE(fe::FigureSkin::parse(bytes, 2, error)) << what;
        EXPECT_FALSE(error.empty()) << what;
    }
}

TEST(FigurePart, ContainsPointsInsideItsShapeOnly) {
    struct Case {
        fe::FigurePart::Shape shape;
        glm::vec3 size;
        glm::vec3 point;
        bool inside;
    };
    using S = fe::FigurePart::Shape;
    const Case cases[] = {
        {S::box, {0.2f, 0.4f, 0.2f}, {0.09f, 0.19f, 0.0f}, true},
        {S::box, {0.2f, 0.4f, 0.2f}, {0.11f, 0.0f, 0.0f}, false},
        {S::sphere, {0.1f, 0.2f, 0.1f}, {0.0f, 0.19f, 0.0f}, true},
        {S::sphere, {0.1f, 0.2f, 0.1f}, {0.08f, 0.0f, 0.08f}, false},     // inside the box, outside the ellipsoid
        {S::cylinder, {0.1f, 0.5f, 0.02f}, {0.08f, 0.05f, 0.0f}, true},   // wide at the bottom
        {S::cylinder, {0.1f, 0.5f, 0.02f}, {0.08f, 0.45f, 0.0f}, false},  // narrow at the top
        {S::cylinder, {0.1f, 0.5f, 0.02f}, {0.0f, -0.01f, 0.0f}, false},  // below its base
        {S::capsule, {0.1f, 0.5f, 0.02f}, {0.0f, -0.09f, 0.0f}, true},    // in the round end
        {S::capsule, {0.1f, 0.5f, 0.02f}, {0.0f, 0.515f, 0.0f}, true},
        {S::capsule, {0.1f, 0.5f, 0.02f}, {0.0f, 0.53f, 0.0f}, false},
        {S::capsule, {0.1f, 0.5f, 0.02f}, {0.07f, 0.45f, 0.0f}, false},
    };
    for (const Case& c : cases) {
        fe::FigurePart part;
        part.shape = c.shape;
        part.size = c.size;
        EXPECT_EQ(part.contains(c.point), c.inside)
            << static_cast<int>(c.shape) << " " << c.point.x << " " << c.point.y;
        // The distance agrees with containment on which side of the surface the point is.
        EXPECT_EQ(part.distance(c.point) < 0.0f, c.inside) << static_cast<int>(c.shape) << " " << c.point.y;
    }
}

TEST(FigureModel, RoundShapesShadeSmoothly) {
    // Every corner of an ellipsoid shares its normal with the other triangles meeting there,
    // so neighbouring facets blend instead of reading as blocks.
    std::string error;
    auto model = fe::FigureModel::parse(R"({"bones": [{"name": "root"}],
        "parts": [{"name": "ball", "bone": "root", "shape": "sphere", "size": [0.1, 0.2, 0.1], "segments": 8}],
        "clips": {}})",
                                        error);
    ASSERT_TRUE(model) << error;
    for (const fe::FigureVertex& a : model->triangles())
        for (const fe::FigureVertex& b : model->triangles())
            if (glm::distance(a.position, b.position) < 1e-6f) {
                EXPECT_LT(glm::distance(a.normal, b.normal), 1e-4f);
            }
}

float turn_degrees(const fe::FigurePose& pose) { return glm::degrees(glm::angle(pose.rotations[1])); }

TEST(FigureModel, SamplesLoopsHoldsAndBlends) {
    std::string error;
    auto once = fe::FigureModel::parse(small_model(false), error);
    auto looped = fe::FigureModel::parse(small_model(true), error);
    ASSERT_TRUE(once && looped) << error;
    const fe::FigureClip& a = *once->clip("turn");
    EXPECT_NEAR(turn_degrees(once->sample(a, 0.5)), 45.0f, 0.01f);
    EXPECT_NEAR(turn_degrees(once->sample(a, 3.0)), 90.0f, 0.01f);  // held at its end
    EXPECT_NEAR(turn_degrees(once->sample(a, -1.0)), 0.0f, 0.01f);
    EXPECT_NEAR(turn_degrees(looped->sample(*looped->clip("turn"), 1.25)), 22.5f, 0.01f);
    EXPECT_NEAR(once->sample(a, 0.5).positions[1].y, 1.25f, 1e-5f);  // rest position plus offset

    fe::FigurePose from = once->sample(a, 0.0), to = once->sample(a, 1.0);
    EXPECT_NEAR(turn_degrees(fe::FigureModel::blend(from, to, 0.0f)), 0.0f, 0.01f);
    EXPECT_NEAR(turn_degrees(fe::FigureModel::blend(from, to, 1.0f)), 90.0f, 0.01f);
    EXPECT_NEAR(turn_degrees(fe::FigureModel::blend(from, to, 0.5f)), 45.0f, 0.01f);
    EXPECT_NEAR(turn_degrees(fe::FigureModel::blend(from, to, 7.0f)), 90.0f, 0.01f);

    std::vector<glm::mat4> bones = once->bone_matrices(once->rest_pose(), glm::mat4(1.0f));
    EXPECT_EQ(glm::vec3(bones[1][3]), glm::vec3(0, 1, 0));
}

struct BadModel {
    const char* name;
    const char* json;
};

const BadModel kBadModels[] = {
    {"not_json", "{"},
    {"no_bones", R"({"bones": [], "parts": [], "clips": {}})"},
    {"parent_after_child", R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b"}], "parts": [], "clips": {}})"},
    {"twice", R"({"bones": [{"name": "a"}, {"name": "a"}], "parts": [], "clips": {}})"},
    {"unknown_shape",
     R"({"bones": [{"name": "a"}], "parts": [{"bone": "a", "shape": "torus", "size": [1, 1, 1]}], "clips": {}})"},
    {"part_on_no_bone",
     R"({"bones": [{"name": "a"}], "parts": [{"bone": "z", "shape": "box", "size": [1, 1, 1]}], "clips": {}})"},
    {"bad_colour",
     R"({"bones": [{"name": "a"}], "parts": [{"bone": "a", "shape": "box", "size": [1, 1, 1], "color": "#12"}], "clips": {}})"},
    {"keys_mismatch", R"({"bones": [{"name": "a"}], "parts": [], "clips": {"c": {"seconds": 1, "tracks": [
        {"bone": "a", "times": [0, 1], "rotations": [[0, 0, 0, 1]]}]}}})"},
    {"times_backwards", R"({"bones": [{"name": "a"}], "parts": [], "clips": {"c": {"seconds": 1, "tracks": [
        {"bone": "a", "times": [1, 0], "rotations": [[0, 0, 0, 1], [0, 0, 0, 1]]}]}}})"},
    {"zero_rotation", R"({"bones": [{"name": "a"}], "parts": [], "clips": {"c": {"seconds": 1, "tracks": [
        {"bone": "a", "times": [0], "rotations": [[0, 0, 0, 0]]}]}}})"},
    {"zero_length", R"({"bones": [{"name": "a"}], "parts": [], "clips": {"c": {"seconds": 0, "tracks": []}}})"},
    {"far_mesh_without_threshold",
     R"({"bones": [{"name": "a"}], "parts": [], "mesh_far": {"file": "far.bin", "below_pixels_per_metre": 0},
         "clips": {}})"},
};

class FigureModelBadFile : public testing::TestWithParam<BadModel> {};

TEST_P(FigureModelBadFile, IsRefusedWithAReason) {
    std::string error;
    EXPECT_FALSE(fe::FigureModel::parse(GetParam().json, error).has_value());
    EXPECT_FALSE(error.empty());
}

INSTANTIATE_TEST_SUITE_P(All, FigureModelBadFile, testing::ValuesIn(kBadModels),
                         [](const testing::TestParamInfo<BadModel>& case_info) {
                             return std::string(case_info.param.name);
                         });

}  // namespace

namespace {

// Her shadow on the cloth: a dark blob under each hand that rests on it, directly below the
// hand, fainter when the hand is lifted, and one along the near side of her body.
TEST(FigureShadow, LiesUnderTheHandsOnTheClothAndFadesAsTheyRise) {
    const rt::ShadowArea cloth{table_top, {-1.05f, 0.18f}, {1.05f, 1.5f}};
    auto darkest_near = [&](const Frame& f, const char* hand) {
        float darkest = 0.0f;
        for (const fe::ShadowBlob& b : fe::figure_shadow(figure(), f.bones, cloth)) {
            EXPECT_FLOAT_EQ(b.centre.y, table_top);
            EXPECT_TRUE(cloth.contains(b.centre));
            glm::vec2 off(b.centre.x - f.at(hand).x, b.centre.z - f.at(hand).z);
            if (glm::length(off) < 0.1f) darkest = std::max(darkest, b.alpha);
        }
        return darkest;
    };
    const Frame resting = frame("idle_mesa", 0.0);
    const Frame praying = frame("rezando", 2.0);
    for (const char* hand : {"hand_l", "hand_r"}) {
        EXPECT_GT(darkest_near(resting, hand), 0.35f) << hand;
        EXPECT_LT(darkest_near(praying, hand), darkest_near(resting, hand) * 0.8f) << hand;
    }
    bool body = false;
    for (const fe::ShadowBlob& b : fe::figure_shadow(figure(), resting.bones, cloth))
        body = body || (std::abs(b.centre.x) < 0.05f && b.centre.z < 0.3f && glm::length(b.half_a) > 0.15f);
    EXPECT_TRUE(body) << "no blob along her body";
    // Off the cloth (a table far away) she casts nothing.
    const rt::ShadowArea elsewhere{table_top, {5.0f, 5.0f}, {6.0f, 6.0f}};
    EXPECT_TRUE(fe::figure_shadow(figure(), resting.bones, elsewhere).empty());
}

}  // namespace
