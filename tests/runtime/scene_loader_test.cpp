/*
 * Loads scene texts into a test engine and checks what comes back: a list of issues, each with a
 * code, a place and a detail, or an empty list when the scene loads. Most tests build their JSON
 * in memory, pass it to `load_text_now` under a short name and compare the issues with the
 * expected ones. Each case gets a fresh engine, so no load can affect the next, and the test
 * components a scene uses have to be registered before it is loaded. The last test loads a good
 * scene instead and inspects the objects made from it.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include "runtime/builtin/mesh_holder.h"
#include "runtime/builtin/particle_effect.h"

#include "runtime/loader/scene_loader.h"
#include "runtime/probe.h"
#include "runtime/schema/component_schema.h"
#include "support/scratch.h"
#include "support/test_engine.h"

namespace {

// A component that declares what it needs of the scene: three probes and a text of two
// lines with two fields each.
struct Triple : rt::Component {
    static void describe(rt::ComponentSchema<Triple>& s) {
        // Two separate rules: a list of two entries breaks the count and is reported at the field,
        // while a third entry naming an object without a probe is reported at that element,
        // `items[2]`.
        s.field("items", &Triple::items).exactly(3).with_component("probe");
        // Lines are split into fields at "@", as in "alpha@one", so a fitting asset has two such
        // lines.
        s.field("words", &Triple::words).text_lines(2, 2);
    }
    std::vector<rt::SceneObject*> items;
    rt::TextAsset words;
};

// One refused scene and the single issue it must give. `where` is compared whole, so an empty
// string means that the issue names no place, as for parse errors. `name` becomes part of the
// test's name and must be unique and made of letters, digits or underscores.
struct BadScene {
    const char* name;
    const char* json;
    rt::LoadError code;
    const char* where;
};

// A macro rather than a constant, because adjacent string literals are joined only at compile
// time. It holds three entries of an "objects" array without a comma after the last, so the text
// that follows has to bring its own.
#define PROBES \
    R"({"name": "p1", "components": [{"type": "probe"}]}, {"name": "p2", "components": [{"type": "probe"}]}, {"name": "p3", "components": [{"type": "probe"}]})"

// Each row may be wrong in one way only, since the test demands exactly one issue; the rows about
// `items` therefore name a good words file. Places read "object path: component.field" for
// component fields and "objects[0]" style for faults in the file's structure. Some numbers are
// chosen for what careless narrowing would hide: 4294967297 is 2^32 + 1 and would wrap to 1 in 32
// bits, and a submesh with first 2147483647 and count 1 ends past the largest int.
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

// Nothing is loaded before the bad text, so a null scene at the end shows that the refused load
// put none in place.
TEST_P(SceneLoaderBadInput, ReportsCodeAndPlaceAndStartsNothing) {
    test::TestEngine t{test::data_dir()};
    test::register_probe(t.engine());
    t.engine().registry().add<Triple>("triple");
    // The second argument stands in for a file name and must come back in the issue's `file`.
    rt::LoadIssues issues = t.engine().load_text_now(GetParam().json, "bad");
    ASSERT_EQ(issues.size(), 1u) << rt::format_issue(issues.at(0));
    EXPECT_EQ(issues[0].code, GetParam().code) << rt::format_issue(issues[0]);
    EXPECT_EQ(issues[0].where, GetParam().where);
    EXPECT_EQ(issues[0].file, "bad");
    EXPECT_EQ(t.engine().scene(), nullptr);
}

// The lambda names each case after its row, so a failure shows "UnknownField" instead of a bare
// index.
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
    // Three independent faults: an unknown component type, a text size that is not a number, and a
    // second object named "a" beside the first. Finding all three shows that the loader goes on
    // after an issue, both within an object and on to its siblings.
    auto issues = t.engine().load_text_now(
        R"({"objects": [{"name": "a", "components": [{"type": "nope"}, {"type": "text", "size": "big"}]}, {"name": "a"}]})",
        "bad");
    EXPECT_EQ(issues.size(), 3u);
}

// Files whose cost would grow faster than their size: deep nesting, and prefabs that double at
// every level. Each is refused with one issue, without building what it describes.
TEST(SceneLoader, DeepOrMultiplyingFilesAreRefusedWithOneIssue) {
    // Wraps a leaf in `levels` objects, so the leaf itself sits one level deeper: 70 gives 71
    // levels. The closing text is gathered alongside and needs no reversing, as every piece of it
    // is the same.
    auto nested_children = [](int levels) {
        std::string open, close;
        for (int i = 0; i < levels; ++i) {
            open += R"({"name": "n", "children": [)";
            close += "]}";
        }
        return R"({"objects": [)" + open + R"({"name": "leaf"})" + close + "]}";
    };
    // Each prefab holds two instances of the next one, so the file grows by one entry per level
    // while the objects double: 2 levels describe 1 + 2 + 4 = 7 objects, and 30 levels end in 2^30
    // leaves from only 31 prefabs. The children are called "l" and "r" because equal sibling names
    // would be an issue of their own.
    auto doubling_prefabs = [](int levels) {
        std::string prefabs;
        for (int i = 0; i < levels; ++i) {
            std::string next = "p" + std::to_string(i + 1);
            prefabs += "\"p" + std::to_string(i) + R"(": {"name": "x", "children": [{"prefab": ")" + next +
                       R"(", "name": "l"}, {"prefab": ")" + next + R"(", "name": "r"}]}, )";
        }
        // The last prefab ends the chain with no children, and without the trailing comma that the
        // entries from the loop carry.
        prefabs += "\"p" + std::to_string(levels) + R"(": {"name": "leaf"})";
        return R"({"prefabs": {)" + prefabs + R"(}, "objects": [{"prefab": "p0", "name": "root"}]})";
    };
    struct Case {
        const char* name;
        std::string json;
        std::string where;
    };
    // The path of the 70-level case ends in "?" at the first object past the depth limit. The
    // prefab tree is only 31 levels deep, which the depth limit allows, so it has to be refused
    // for the number of its objects.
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
        // An empty `where` here means that the place is not checked, unlike in the table of bad
        // scenes, where it is compared as it stands.
        if (!c.where.empty()) {
            EXPECT_EQ(issues[0].where, c.where) << c.name;
        }
        EXPECT_EQ(t.engine().scene(), nullptr);
    }
}

// The limits hold to the object: exactly the most objects and the deepest nesting load, one
// more of either is refused.
TEST(SceneLoader, LimitsHoldAtTheirExactEdges) {
    // Counts the leaf as a level, unlike `nested_children`: the loop starts at 1, so a depth of 64
    // is 63 wrappers and the leaf.
    auto nested = [](int depth) {
        std::string open, close;
        for (int i = 1; i < depth; ++i) {
            open += R"({"name": "n", "children": [)";
            close += "]}";
        }
        return R"({"objects": [)" + open + R"({"name": "leaf"})" + close + "]}";
    };
    auto flat = [](int count) {
        std::string objects;
        // The comma goes before every entry but the first, and the running number keeps the names
        // distinct, so that only the count can be at fault.
        for (int i = 0; i < count; ++i) objects += (i ? ",{\"name\":\"o" : "{\"name\":\"o") + std::to_string(i) + "\"}";
        return R"({"objects": [)" + objects + "]}";
    };
    struct Case {
        const char* name;
        std::string json;
        bool loads;
    };
    // The cases come in pairs one step apart, so a limit moved by one in either direction fails a
    // case. Changing a limit in the loader means changing its pair here.
    const Case cases[] = {
        {"64 levels", nested(64), true},
        {"65 levels", nested(65), false},
        {"20000 objects", flat(20000), true},
        {"20001 objects", flat(20001), false},
    };
    for (const Case& c : cases) {
        test::TestEngine t{test::data_dir()};
        rt::LoadIssues issues = t.engine().load_text_now(c.json, "edge");
        if (c.loads) {
            // The streamed text is evaluated only when the check fails, that is when there is an
            // issue, so `at(0)` finds one.
            EXPECT_TRUE(issues.empty()) << c.name << ": " << rt::format_issue(issues.at(0));
        } else {
            ASSERT_EQ(issues.size(), 1u) << c.name;
            EXPECT_EQ(issues[0].code, rt::LoadError::bad_structure) << c.name;
        }
    }
}

// A number of the right kind but past a float's range says so, wherever it stands; a text
// longer than a scene may hold is refused, one at the limit is taken.
TEST(SceneLoader, ValuesPastTheirRangeAreNamedAsSuch) {
    // The limit is in bytes, and each "x" is one byte, so the string's length is exactly the
    // limit.
    const std::string at_limit(rt::max_text_bytes, 'x');
    struct Case {
        std::string json;
        const char* where;
        const char* says;  // "" when it loads
    };
    // `s` goes into the JSON unescaped, so it must hold no quotes, backslashes or control
    // characters.
    auto text = [](const std::string& s) {
        return R"({"objects": [{"name": "a", "components": [{"type": "text", "text": ")" + s + R"("}]}]})";
    };
    // 1e39 fits a double but not a float, whose largest value is about 3.4e38. The text therefore
    // parses, and the refusal comes when the value is put into its field. The wording has to tell
    // this from a value of the wrong kind, such as "bright".
    const Case cases[] = {
        {R"({"objects": [{"name": "a", "components": [{"type": "light", "intensity": 1e39}]}]})", "a: light.intensity",
         "out of range"},
        {R"({"objects": [{"name": "a", "position": [0, 1e39, 0]}]})", "a.position", "out of range"},
        {R"({"objects": [{"name": "a", "components": [{"type": "light", "intensity": "bright"}]}]})",
         "a: light.intensity", "expected a number, got a string"},
        {text(at_limit), "", ""},
        {text(at_limit + "x"), "a: text.text", "more than the 16384"},
    };
    for (const Case& c : cases) {
        test::TestEngine t{test::data_dir()};
        rt::LoadIssues issues = t.engine().load_text_now(c.json, "range");
        // An empty `says` marks the case that loads; it has no issue to look into, so the loop
        // moves on.
        if (!*c.says) {
            EXPECT_TRUE(issues.empty()) << c.json.substr(0, 80);
            continue;
        }
        ASSERT_EQ(issues.size(), 1u) << c.json.substr(0, 80);
        EXPECT_EQ(issues[0].where, c.where);
        // Only a part of the detail is compared, which leaves the rest of the wording free to
        // change.
        EXPECT_NE(issues[0].detail.find(c.says), std::string::npos) << issues[0].detail;
    }
}

// A bad colour inside a component, given in place or through a prefab's overrides, is an issue
// at its object and field (and the element, when one number is what is wrong).
TEST(SceneLoader, ABadColourInAComponentIsAnIssueAtItsPlace) {
    struct Case {
        std::string json;
        rt::LoadError code;
        const char* where;
    };
    // Puts the component on an object inside another, so the expected places start with the full
    // path "lamp/a" and not just the object's own name.
    auto with = [](const char* component) {
        return std::string(R"({"objects": [{"name": "lamp", "children": [{"name": "a", "components": [)") + component +
               "]}]}]}";
    };
    // The element is named only for the number out of range, as in `light.color[1]`; a string
    // among the numbers, a wrong count or a value that is no array is reported at the whole field.
    // The last case has its bad colour in the overrides, yet the place is that of the instance
    // "a", not of the prefab.
    const Case cases[] = {
        {with(R"({"type": "text", "color": [1, "red", 0, 1]})"), rt::LoadError::bad_field_type, "lamp/a: text.color"},
        {with(R"({"type": "image", "color": [1, 0, 0]})"), rt::LoadError::bad_field_type, "lamp/a: image.color"},
        {with(R"({"type": "light", "color": "#ff0000"})"), rt::LoadError::bad_field_type, "lamp/a: light.color"},
        {with(R"({"type": "light", "color": [1, 1e39, 0]})"), rt::LoadError::bad_field_type, "lamp/a: light.color[1]"},
        {R"({"prefabs": {"p": {"name": "p", "components": [{"type": "text"}]}},
             "objects": [{"prefab": "p", "name": "a", "overrides": {"text": {"color": [0, 0, "blue", 1]}}}]})",
         rt::LoadError::bad_field_type, "a: text.color"},
    };
    for (const Case& c : cases) {
        test::TestEngine t{test::data_dir()};
        rt::LoadIssues issues = t.engine().load_text_now(c.json, "colours");
        ASSERT_EQ(issues.size(), 1u) << c.json;
        EXPECT_EQ(issues[0].code, c.code) << c.json;
        EXPECT_EQ(issues[0].where, c.where) << c.json;
    }
}

// One field of a text asset's line is bounded like a scene text: at the limit it loads, a byte
// more is an issue naming the line and field.
TEST(SceneLoader, ATextAssetFieldPastTheLimitIsAnIssue) {
    namespace fs = std::filesystem;
    const fs::path dir = test::make_scratch_folder("orvanthe-text-limit-");
    fs::create_directories(dir);
    // "w.txt" is looked up in the folder the engine is given below, so the same scene text serves
    // both rounds while the file changes.
    const std::string scene =
        R"({"objects": [)" PROBES
        R"(, {"name": "t", "components": [{"type": "triple", "items": ["p1", "p2", "p3"], "words": "w.txt"}]}]})";
    for (std::size_t extra : {0, 1}) {
        std::ofstream(dir / "w.txt") << "alpha@" << std::string(rt::max_text_bytes + extra, 'x') << "\nbeta@two\n";
        test::TestEngine t{dir.string()};
        test::register_probe(t.engine());
        t.engine().registry().add<Triple>("triple");
        rt::LoadIssues issues = t.engine().load_text_now(scene, "texts");
        if (extra == 0) {
            EXPECT_TRUE(issues.empty()) << rt::format_issue(issues.at(0));
            continue;
        }
        ASSERT_EQ(issues.size(), 1u);
        EXPECT_EQ(issues[0].code, rt::LoadError::bad_content);
        EXPECT_NE(issues[0].detail.find("line 1 field 2"), std::string::npos) << issues[0].detail;
    }
    fs::remove_all(dir);
}

TEST(SceneLoader, IssuesQuoteSceneTextWithItsControlCharactersSpelledOut) {
    test::TestEngine t{test::data_dir()};
    // In a raw string the backslashes reach the JSON parser, which turns them into a real carriage
    // return and line feed inside the type name.
    auto issues = t.engine().load_text_now(
        R"({"objects": [{"name": "a", "components": [{"type": "x\r\nerror: forged"}]}]})", "bad");
    ASSERT_EQ(issues.size(), 1u);
    const std::string line = rt::format_issue(issues[0]);
    // A line break passed on as it is would split the issue in two, and its second half would read
    // like an error line of its own.
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    EXPECT_NE(line.find(R"(x\r\nerror: forged)"), std::string::npos) << line;
}

TEST(SceneLoader, PrefabInstancesTakeTheirOverridesAndShareTheMesh) {
    test::TestEngine t{test::data_dir()};
    test::register_probe(t.engine());
    // Both instances come from one prefab: t1 sets only its position and keeps the prefab's number
    // 1, while t2 overrides the probe's number with 9.
    t.load_text(R"({
      "meshes": {"quad": {"positions": [[0,0,0],[1,0,0],[0,1,0]], "uvs": [[0,0],[1,0],[0,1]], "indices": [0,1,2]}},
      "prefabs": {"thing": {"name": "thing", "components": [{"type": "probe", "number": 1}, {"type": "mesh_holder", "mesh": "quad"}],
                            "children": [{"name": "spark", "components": [{"type": "particle_effect"}]}]}},
      "objects": [{"prefab": "thing", "name": "t1", "position": [1, 2, 3]},
                  {"prefab": "thing", "name": "t2", "overrides": {"probe": {"number": 9}}}]})");
    EXPECT_EQ(t.find("t1").get_component<test::Probe>()->number, 1);
    EXPECT_EQ(t.find("t2").get_component<test::Probe>()->number, 9);
    EXPECT_EQ(t.find("t1").transform().position(), glm::vec3(1, 2, 3));
    // A prefab's child is found under the instance's name, "t2", not under the prefab's name
    // "thing".
    EXPECT_NE(t.find("t2/spark").get_component<rt::ParticleEffect>(), nullptr);
    auto* m1 = t.find("t1").get_component<rt::MeshHolder>();
    auto* m2 = t.find("t2").get_component<rt::MeshHolder>();
    // Equal addresses, not just equal contents, show that the two holders refer to one mesh.
    EXPECT_EQ(&m1->shared_mesh(), &m2->shared_mesh());
    // `uv` is a copy, so the change to its first element has no effect on the holder until
    // `set_uvs` hands it back.
    auto uv = m1->uvs();
    uv[0] = {0.5f, 0.5f};
    m1->set_uvs(uv);
    // From here the drawn mesh of m1 differs from the shared one: its first uv is (0.5, 0.5),
    // while the shared mesh still has (0, 0).
    EXPECT_EQ(m1->drawn_mesh().uvs[0], glm::vec2(0.5f, 0.5f));
    EXPECT_EQ(m2->drawn_mesh().uvs[0], glm::vec2(0.0f, 0.0f));  // the other holder and the asset are untouched
    EXPECT_EQ(m1->shared_mesh().uvs[0], glm::vec2(0.0f, 0.0f));
}

}  // namespace
