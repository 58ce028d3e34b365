#include <gtest/gtest.h>
#include "runtime/builtin/mesh_holder.h"
#include "runtime/builtin/particle_effect.h"

#include "runtime/loader/scene_loader.h"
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

#define PROBES \
    R"({"name": "p1", "components": [{"type": "probe"}]}, {"name": "p2", "components": [{"type": "probe"}]}, {"name": "p3", "components": [{"type": "probe"}]})"

const BadScene kBadScenes[] = {
    {"UnknownType", R"({"objects": [{"name": "a", "components": [{"type": "prob"}]}]})",
     rt::LoadError::unknown_component, "a"},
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
    {"TooFewEntries",
     R"({"objects": [)" PROBES
     R"(, {"name": "t", "components": [{"type": "triple", "items": ["p1", "p2"], "words": "words.txt"}]}]})",
     rt::LoadError::bad_size, "t: triple.items"},
    {"EntryWithoutItsComponent",
     R"({"objects": [)" PROBES
     R"(, {"name": "t", "components": [{"type": "triple", "items": ["p1", "p2", "t"], "words": "words.txt"}]}]})",
     rt::LoadError::missing_component, "t: triple.items[2]"},
    {"MissingAsset",
     R"({"objects": [)" PROBES
     R"(, {"name": "t", "components": [{"type": "triple", "items": ["p1", "p2", "p3"], "words": "nope.txt"}]}]})",
     rt::LoadError::missing_asset, "t: triple.words"},
    {"AssetOutsideTheFolder",
     R"({"objects": [)" PROBES
     R"(, {"name": "t", "components": [{"type": "triple", "items": ["p1", "p2", "p3"], "words": "../data/words.txt"}]}]})",
     rt::LoadError::missing_asset, "t: triple.words"},
    {"UnknownPrefab", R"({"objects": [{"prefab": "card", "name": "c"}]})", rt::LoadError::unknown_prefab, "objects[0]"},
    {"UnknownMesh", R"({"objects": [{"name": "m", "components": [{"type": "mesh_holder", "mesh": "card"}]}]})",
     rt::LoadError::unknown_mesh, "m: mesh_holder.mesh"},
    {"ParseError", "{\"objects\": [\n{\"name\": }]}", rt::LoadError::parse_error, ""},
    {"MisspelledObjectKey", R"({"objects": [{"name": "a", "postion": [0, 0, 0]}]})", rt::LoadError::bad_structure,
     "objects[0].postion"},
    // Numbers past what the fields can hold.
    {"NumberBeyondADouble", R"({"objects": [], "x": 1e999})", rt::LoadError::parse_error, ""},
    {"IntegerBeyondAnInt", R"({"objects": [{"name": "a", "components": [{"type": "probe", "number": 4294967297}]}]})",
     rt::LoadError::bad_field_type, "a: probe.number"},
    {"NumberBeyondAFloat", R"({"objects": [{"name": "a", "position": [0, 1e39, 0]}]})", rt::LoadError::bad_field_type,
     "a.position"},
    {"ParticleRateBeyondAnyEffect",
     R"({"objects": [{"name": "a", "components": [{"type": "particle_effect", "rate": 3e38}]}]})",
     rt::LoadError::bad_content, "a: particle_effect.rate"},
    // Prefabs of the wrong shape, and prefabs that hold themselves.
    {"PrefabNotAnObject",
     R"({"prefabs": {"p": 5}, "objects": [{"prefab": "p", "name": "a", "overrides": {"probe": {"number": 1}}}]})",
     rt::LoadError::bad_structure, "prefabs.p"},
    {"PrefabComponentTypeNotAString",
     R"({"prefabs": {"p": {"name": "p", "components": [{"type": 5}, {"type": "probe"}]}},
         "objects": [{"prefab": "p", "name": "a", "overrides": {"probe": {"number": 1}}}]})",
     rt::LoadError::bad_structure, "a.components"},
    {"OverridesNotAnObject", R"({"prefabs": {"p": {"name": "p", "components": [{"type": "probe"}]}},
         "objects": [{"prefab": "p", "name": "a", "overrides": {"probe": 7}}]})",
     rt::LoadError::bad_structure, "objects[0].overrides.probe"},
    {"PrefabInsideItself", R"({"prefabs": {"p": {"name": "p", "children": [{"prefab": "p", "name": "c"}]}},
         "objects": [{"prefab": "p", "name": "a"}]})",
     rt::LoadError::bad_structure, "a/?"},
    {"PrefabInsideItselfThroughAnother",
     R"({"prefabs": {"p": {"name": "p", "children": [{"prefab": "q", "name": "b"}]},
                     "q": {"name": "q", "children": [{"prefab": "p", "name": "c"}]}},
         "objects": [{"prefab": "p", "name": "a"}]})",
     rt::LoadError::bad_structure, "a/b/?"},
    // Every field of a mesh is checked.
    {"MeshNotAnObject", R"({"meshes": {"m": 3}, "objects": []})", rt::LoadError::bad_structure, "meshes.m"},
    {"MeshUnknownKey", R"({"meshes": {"m": {"positions": [[0,0,0]], "colours": []}}, "objects": []})",
     rt::LoadError::bad_structure, "meshes.m.colours"},
    {"MeshPositionsNotAnArray", R"({"meshes": {"m": {"positions": 1}}, "objects": []})", rt::LoadError::bad_structure,
     "meshes.m.positions"},
    {"MeshNormalsOfTwo", R"({"meshes": {"m": {"positions": [[0,0,0]], "normals": [[0,1]]}}, "objects": []})",
     rt::LoadError::bad_structure, "meshes.m.normals"},
    {"MeshUvsNotNumbers", R"({"meshes": {"m": {"positions": [[0,0,0]], "uvs": [["a","b"]]}}, "objects": []})",
     rt::LoadError::bad_structure, "meshes.m.uvs"},
    {"MeshIndicesNotAnArray", R"({"meshes": {"m": {"positions": [[0,0,0]], "indices": 0}}, "objects": []})",
     rt::LoadError::bad_structure, "meshes.m.indices"},
    {"MeshIndexPastTheVertices", R"({"meshes": {"m": {"positions": [[0,0,0]], "indices": [1]}}, "objects": []})",
     rt::LoadError::bad_structure, "meshes.m.indices"},
    {"MeshSubmeshesNotAnArray",
     R"({"meshes": {"m": {"positions": [[0,0,0]], "indices": [0], "submeshes": {}}}, "objects": []})",
     rt::LoadError::bad_structure, "meshes.m.submeshes"},
    {"MeshSubmeshFirstNotWhole",
     R"({"meshes": {"m": {"positions": [[0,0,0]], "indices": [0], "submeshes": [{"material": "color:#fff", "first": 0.5, "count": 1}]}}, "objects": []})",
     rt::LoadError::bad_structure, "meshes.m.submeshes"},
    {"MeshSubmeshPastTheIntLimit",
     R"({"meshes": {"m": {"positions": [[0,0,0]], "indices": [0], "submeshes": [{"material": "color:#fff", "first": 2147483647, "count": 1}]}}, "objects": []})",
     rt::LoadError::bad_structure, "meshes.m.submeshes"},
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
        R"({"objects": [{"name": "a", "components": [{"type": "nope"}, {"type": "text", "size": "big"}]}, {"name": "a"}]})",
        "bad");
    EXPECT_EQ(issues.size(), 3u);
}

// Files whose cost would grow faster than their size: deep nesting, and prefabs that double at
// every level. Each is refused with one issue, without building what it describes.
TEST(SceneLoader, DeepOrMultiplyingFilesAreRefusedWithOneIssue) {
    auto nested_children = [](int levels) {
        std::string open, close;
        for (int i = 0; i < levels; ++i) {
            open += R"({"name": "n", "children": [)";
            close += "]}";
        }
        return R"({"objects": [)" + open + R"({"name": "leaf"})" + close + "]}";
    };
    auto doubling_prefabs = [](int levels) {
        std::string prefabs;
        for (int i = 0; i < levels; ++i) {
            std::string next = "p" + std::to_string(i + 1);
            prefabs += "\"p" + std::to_string(i) + R"(": {"name": "x", "children": [{"prefab": ")" + next +
                       R"(", "name": "l"}, {"prefab": ")" + next + R"(", "name": "r"}]}, )";
        }
        prefabs += "\"p" + std::to_string(levels) + R"(": {"name": "leaf"})";
        return R"({"prefabs": {)" + prefabs + R"(}, "objects": [{"prefab": "p0", "name": "root"}]})";
    };
    struct Case {
        const char* name;
        std::string json;
        std::string where;
    };
    const Case cases[] = {
        {"5000 levels of children", nested_children(5000), ""},
        {"objects 70 levels deep", nested_children(70),
         "n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/"
         "n/n/n/n/n/n/n/n/n/n/?"},
        {"a prefab tree of 2^30 leaves", doubling_prefabs(30), ""},
    };
    for (const Case& c : cases) {
        test::TestEngine t{test::data_dir()};
        rt::LoadIssues issues = t.engine().load_text_now(c.json, "bad");
        ASSERT_EQ(issues.size(), 1u) << c.name << ": " << rt::format_issue(issues.at(0));
        EXPECT_EQ(issues[0].code, rt::LoadError::bad_structure) << c.name;
        if (!c.where.empty()) {
            EXPECT_EQ(issues[0].where, c.where) << c.name;
        }
        EXPECT_EQ(t.engine().scene(), nullptr);
    }
}

TEST(SceneLoader, IssuesQuoteSceneTextWithItsControlCharactersSpelledOut) {
    test::TestEngine t{test::data_dir()};
    auto issues = t.engine().load_text_now(
        R"({"objects": [{"name": "a", "components": [{"type": "x\r\nerror: forged"}]}]})", "bad");
    ASSERT_EQ(issues.size(), 1u);
    const std::string line = rt::format_issue(issues[0]);
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    EXPECT_NE(line.find(R"(x\r\nerror: forged)"), std::string::npos) << line;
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
    EXPECT_EQ(m2->drawn_mesh().uvs[0], glm::vec2(0.0f, 0.0f));  // the other holder and the asset are untouched
    EXPECT_EQ(m1->shared_mesh().uvs[0], glm::vec2(0.0f, 0.0f));
}

}  // namespace
