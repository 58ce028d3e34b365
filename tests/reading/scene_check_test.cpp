// A main scene that breaks what the table needs is refused when it loads, naming the place.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <unistd.h>

#include "cards/room.h"
#include "journal/room.h"
#include "reading/room.h"
#include "reading/table_fixture.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// An assets folder that is the real one plus a few broken card-text files: every folder links
// to the real one, except texts/, whose files are linked one by one beside the broken ones.
std::string assets_with_broken_texts() {
    // One folder per process and case: ctest runs the cases side by side, and the process id
    // alone is not enough where every process has the same one (the browser build under node).
    std::string test_name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Parameterized test names contain a slash, as in
    // RefusesTheSceneNamingTheFieldOrObject/ShortMenu. Left in, it would turn one folder name into
    // a path of two levels.
    std::replace(test_name.begin(), test_name.end(), '/', '_');
    fs::path root =
        fs::path(::testing::TempDir()) / ("orvanthe_reading_assets_" + std::to_string(::getpid()) + "_" + test_name);
    // A folder left by an interrupted run under the same process id would still hold links, and
    // creating a link whose name exists throws. Clearing it first makes the setup repeatable.
    fs::remove_all(root);
    fs::create_directories(root / "texts");
    for (const auto& entry : fs::directory_iterator(test::assets_dir())) {
        // The texts folder must be a real directory here. If it were linked like the others, the
        // two broken files written below would land in the real assets.
        if (entry.path().filename() == "texts") continue;
        fs::create_directory_symlink(entry.path(), root / entry.path().filename());
    }
    for (const auto& entry : fs::directory_iterator(fs::path(test::assets_dir()) / "texts"))
        fs::create_symlink(entry.path(), root / "texts" / entry.path().filename());

    std::ofstream short_file(root / "texts" / "short.txt");
    // The newline goes before each line but the first, so the file has 77 lines and no empty one
    // at the end. Each line is complete with eight fields, which leaves the line count as the one
    // thing wrong.
    for (int i = 0; i < 77; ++i) short_file << (i ? "\n" : "") << "n@k@g@p@r@f@y@1";
    std::ofstream seven(root / "texts" / "seven_fields.txt");
    // Here the count of 78 is right and the line at index 12 lacks its eighth field, so the loader
    // must get past the size check and look into the lines to refuse it.
    for (int i = 0; i < 78; ++i) seven << (i == 12 ? "n@k@g@p@r@f@y" : "n@k@g@p@r@f@y@1") << "\n";
    return root.string();
}

// Returns a reference into the scene, so edits by the caller change the document that is later
// loaded. A missing type throws, which stops a case from silently breaking nothing after the scene
// has been reorganised.
json& component(json& object, const std::string& type) {
    for (auto& c : object["components"])
        if (c["type"] == type) return c;
    throw std::runtime_error("no " + type);
}

json& root_object(json& scene, const std::string& name) {
    for (auto& o : scene["objects"])
        if (o["name"] == name) return o;
    throw std::runtime_error("no " + name);
}

json& table_of(json& scene) { return component(root_object(scene, "table"), "principal"); }

// One way to break the scene. The function edits the parsed JSON in place, and the place is
// compared as a whole string, so a changed wording of the location fails the case too.
struct BrokenScene {
    const char* name;
    std::function<void(json&)> breaks;
    rt::LoadError code;
    const char* where;
};

void PrintTo(const BrokenScene& c, std::ostream* os) { *os << c.name; }

class MainSceneCheck : public ::testing::TestWithParam<BrokenScene> {};

TEST_P(MainSceneCheck, RefusesTheSceneNamingTheFieldOrObject) {
    const std::string assets = assets_with_broken_texts();
    test::TestEngine broken(assets);
    platform::RoomContext context{broken.engine(), platform::Settings{}, true, {}, {}};
    // The rooms and the recorder are registered before the scene text is loaded, since the load
    // has to know the component types the scene names.
    game::cards::install(context);
    game::reading::install(context);
    game::journal::install(context);
    broken.engine().registry().add<test::AdRecorder>("AdController");

    std::ifstream in(fs::path(test::assets_dir()) / "scenes" / "main.json");
    std::stringstream text;
    text << in.rdbuf();
    json scene = json::parse(text.str());
    // The break is made on the parsed document, between reading the file and dumping it again, so
    // the real scene file stays untouched and the rest of the scene is as shipped.
    GetParam().breaks(scene);

    rt::LoadIssues issues = broken.engine().load_text_now(scene.dump(), "main");
    std::string all;
    for (const auto& i : issues) all += rt::format_issue(i) + "\n";
    // This runs before the assertions because a failing ASSERT leaves the function at once and
    // would leave the folder behind. Removing the tree deletes the links themselves, not the files
    // they point to.
    fs::remove_all(assets);
    // Exactly one issue is expected: a single break must not set off follow-up reports. The joined
    // text in the message shows what else was reported when it does.
    ASSERT_EQ(issues.size(), 1u) << all;
    EXPECT_EQ(issues[0].code, GetParam().code) << all;
    EXPECT_EQ(issues[0].where, GetParam().where) << all;
    EXPECT_EQ(broken.engine().scene(), nullptr) << "a refused scene never starts";
}

// The erasing cases drop one entry from a list: cartas loses index 77 of 78 and keeps 77,
// boton_text loses index 8 of nine and keeps eight. The changing cases keep the length and spoil
// one entry, so the expected place carries that entry's index.
INSTANTIATE_TEST_SUITE_P(
    Breaks, MainSceneCheck,
    ::testing::Values(
        BrokenScene{"SeventySevenCards", [](json& s) { table_of(s)["cartas"].erase(77); }, rt::LoadError::bad_size,
                    "table: principal.cartas"},
        BrokenScene{"ShortCardTexts", [](json& s) { table_of(s)["info_txt"][1] = "texts/short.txt"; },
                    rt::LoadError::bad_size, "table: principal.info_txt[1]"},
        BrokenScene{"LineWithSevenFields", [](json& s) { table_of(s)["info_txt"][2] = "texts/seven_fields.txt"; },
                    rt::LoadError::bad_content, "table: principal.info_txt[2]"},
        BrokenScene{"ShortMenu", [](json& s) { table_of(s)["menu1"].erase(14); }, rt::LoadError::bad_size,
                    "table: principal.menu1"},
        BrokenScene{"ShortTitles", [](json& s) { table_of(s)["tit_text2"].erase(9); }, rt::LoadError::bad_size,
                    "table: principal.tit_text2"},
        BrokenScene{"EightLabels", [](json& s) { table_of(s)["boton_text"].erase(8); }, rt::LoadError::bad_size,
                    "table: principal.boton_text"},
        BrokenScene{"LabelWithoutText", [](json& s) { table_of(s)["boton_text"][3] = "poses/table_centre"; },
                    rt::LoadError::missing_component, "table: principal.boton_text[3]"},
        BrokenScene{"TwoPiles", [](json& s) { table_of(s)["montos"].erase(2); }, rt::LoadError::bad_size,
                    "table: principal.montos"},
        BrokenScene{"FaceOutOfPlace",
                    [](json& s) { root_object(s, "deck")["children"][5]["overrides"]["carta"]["num"] = 6; },
                    rt::LoadError::bad_content, "table: principal.cartas[5]"},
        BrokenScene{"CardWithoutSparks",
                    [](json& s) {
                        // The card's children are replaced with a single plain object instead of
                        // being emptied, so the card still has a child but none that carries what
                        // carta.fx needs.
                        root_object(s, "deck")["children"][5]["children"] = json::array({{{"name", "marker"}}});
                    },
                    rt::LoadError::missing_component, "deck/card_05: carta.fx"},
        BrokenScene{"NoMusicSource",
                    [](json& s) {
                        auto& cs = root_object(s, "table")["components"];
                        // This relies on the table's first component being the one that
                        // audio_source resolves to. Reordering the components in the scene would
                        // make the case remove something else.
                        cs.erase(cs.begin());
                    },
                    rt::LoadError::missing_component, "table: principal.audio_source"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
