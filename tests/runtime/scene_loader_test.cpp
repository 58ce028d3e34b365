#include "runtime/builtin/mesh_holder.h"
#include "runtime/builtin/particle_effect.h"
#include <gtest/gtest.h>

#include "runtime/data/scene_loader.h"
#include "runtime/probe.h"
#include "support/test_engine.h"

namespace {

// A component that declares what it needs of the scene: three probes and a text of two
// lines with two fields each.
struct Triple : rt::Component {
    static void describe(rt::ComponentSchema<Triple>& s) {
        s.field("items", &Triple::items).exactly(3).with_component("probe");
        s.field("words", &Triple::words).text_lines(2, 2);
    }
    std::vector<rt::SceneObject*> items;
    rt::TextAsset words;
};

struct BadScene {
    const char* name;
    const char* json;
    rt::LoadError code;
    const char* where;
};

#define PROBES R"({"name": "p1", "components": [{"type": "probe"}]}, {"name": "p2", "components": [{"type": "probe"}]}, {"name": "p3", "components": [{"type": "probe"}]})"

const BadScene kBadScenes[] = {
    {"UnknownType", R"({"objects": [{"name": "a", "components": [{"type": "prob"}]}]})", rt::LoadError::unknown_component, "a"},
    {"UnknownField", R"({"objects": [{"name": "a", "components": [{"type": "probe", "nmber": 3}]}]})",
     rt::LoadError::unknown_field, "a: probe.nmber"},
    {"WrongFieldType", R"({"objects": [{"name": "a", "components": [{"type": "probe", "number": "two"}]}]})",
     rt::LoadError::bad_field_type, "a: probe.number"},
    {"FloatForAnInteger", R"({"objects": [{"name": "a", "components": [{"type": "probe", "number": 2.5}]}]})",
     rt::LoadError::bad_field_type, "a: probe.number"},
    {"DanglingReference", R"({"objects": [{"name": "a", "components": [{"type": "probe", "buddy": "nobody/here"}]}]})",
     rt::LoadError::dangling_reference, "a: probe.buddy"},
    {"DuplicateSiblings", R"({"objects": [{"name": "a", "children": [{"name": "x"}, {"name": "x"}]}]})",
     rt::LoadError::duplicate_id, "a/x"},
    {"TooFewEntries", R"({"objects": [)" PROBES R"(, {"name": "t", "components": [{"type": "triple", "items": ["p1", "p2"], "words": "words.txt"}]}]})",
     rt::LoadError::bad_size, "t: triple.items"},
    {"EntryWithoutItsComponent", R"({"objects": [)" PROBES R"(, {"name": "t", "components": [{"type": "triple", "items": ["p1", "p2", "t"], "words": "words.txt"}]}]})",
     rt::LoadError::missing_component, "t: triple.items[2]"},
    {"MissingAsset", R"({"objects": [)" PROBES R"(, {"name": "t", "components": [{"type": "triple", "items": ["p1", "p2", "p3"], "words": "nope.txt"}]}]})",
     rt::LoadError::missing_asset, "t: triple.words"},
    {"AssetOutsideTheFolder", R"({"objects": [)" PROBES R"(, {"name": "t", "components": [{"type": "triple", "items": ["p1", "p2", "p3"], "words": "../data/words.txt"}]}]})",
     rt::LoadError::missing_asset, "t: triple.words"},
    {"UnknownPrefab", R"({"objects": [{"prefab": "card", "name": "c"}]})", rt::LoadError::unknown_prefab, "objects[0]"},
    {"UnknownMesh", R"({"objects": [{"name": "m", "components": [{"type": "mesh_holder", "mesh": "card"}]}]})",
     rt::LoadError::unknown_mesh, "m: mesh_holder.mesh"},
    {"ParseError", "{\"objects\": [\n{\"name\": }]}", rt::LoadError::parse_error, ""},
    {"MisspelledObjectKey", R"({"objects": [{"name": "a", "postion": [0, 0, 0]}]})", rt::LoadError::bad_structure, "objects[0].postion"},
};

class SceneLoaderBadInput : public testing::TestWithParam<BadScene> {};

TEST_P(SceneLoaderBadInput, ReportsCodeAndPlaceAndStartsNothing) {
    test::TestEngine t{test::data_dir()};
    test::register_probe(t.engine());
    t.engine().registry().add<Triple>("triple");
    rt::LoadIssues issues = t.engine().load_text_now(GetParam().json, "bad");
    ASSERT_EQ(issues.size(), 1u) << rt::format_issue(issues.at(0));
    EXPECT_EQ(issues[0].code, GetParam().code) << rt::format_issue(issues[0]);
    EXPECT_EQ(issues[0].where, GetParam().where);
    EXPECT_EQ(issues[0].file, "bad");
    EXPECT_EQ(t.engine().scene(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(All, SceneLoaderBadInput, testing::ValuesIn(kBadScenes),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(SceneLoader, ParseErrorsNameTheLine) {
    test::TestEngine t{test::data_dir()};
    auto issues = t.engine().load_text_now("{\"objects\": [\n\n{\"name\": }]}", "bad");
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_NE(issues[0].detail.find("line 3"), std::string::npos) << issues[0].detail;
}

TEST(SceneLoader, EveryIssueIsListedNotOnlyTheFirst) {
    test::TestEngine t{test::data_dir()};
    auto issues = t.engine().load_text_now(
        R"({"objects": [{"name": "a", "components": [{"type": "nope"}, {"type": "text", "size": "big"}]}, {"name": "a"}]})", "bad");
    EXPECT_EQ(issues.size(), 3u);
}

TEST(SceneLoader, PrefabInstancesTakeTheirOverridesAndShareTheMesh) {
    test::TestEngine t{test::data_dir()};
    test::register_probe(t.engine());
    t.load_text(R"({
      "meshes": {"quad": {"positions": [[0,0,0],[1,0,0],[0,1,0]], "uvs": [[0,0],[1,0],[0,1]], "indices": [0,1,2]}},
      "prefabs": {"thing": {"name": "thing", "components": [{"type": "probe", "number": 1}, {"type": "mesh_holder", "mesh": "quad"}],
                            "children": [{"name": "spark", "components": [{"type": "particle_effect"}]}]}},
      "objects": [{"prefab": "thing", "name": "t1", "position": [1, 2, 3]},
                  {"prefab": "thing", "name": "t2", "overrides": {"probe": {"number": 9}}}]})");
    EXPECT_EQ(t.find("t1").get_component<test::Probe>()->number, 1);
    EXPECT_EQ(t.find("t2").get_component<test::Probe>()->number, 9);
    EXPECT_EQ(t.find("t1").transform().position(), glm::vec3(1, 2, 3));
    EXPECT_NE(t.find("t2/spark").get_component<rt::ParticleEffect>(), nullptr);
    auto* m1 = t.find("t1").get_component<rt::MeshHolder>();
    auto* m2 = t.find("t2").get_component<rt::MeshHolder>();
    EXPECT_EQ(&m1->shared_mesh(), &m2->shared_mesh());
    auto uv = m1->uvs();
    uv[0] = {0.5f, 0.5f};
    m1->set_uvs(uv);
    EXPECT_EQ(m1->drawn_mesh().uvs[0], glm::vec2(0.5f, 0.5f));
    EXPECT_EQ(m2->drawn_mesh().uvs[0], glm::vec2(0.0f, 0.0f));   // the other holder and the asset are untouched
    EXPECT_EQ(m1->shared_mesh().uvs[0], glm::vec2(0.0f, 0.0f));
}

}  // namespace
