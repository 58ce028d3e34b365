// Languages and the reading sheet: idiomas, mensaje, info_carta.

#include "reading/card_texts.h"
#include "reading/table_fixture.h"
#include "runtime/builtin/button.h"
#include "runtime/builtin/image.h"
#include "runtime/builtin/text.h"

namespace {

using test::TableTest;

// A device language code and the text index it must lead to: 0 for Spanish, 1 for English, 2 for
// French.
struct LanguageCase {
    const char* device;
    int idioma;
};

// WithParamInterface adds the parameter to a fixture that already has its own base, TableTest.
class Idiomas : public TableTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(Idiomas, FollowsTheDeviceLanguageAndLabelsTheHomeScreen) {
    // Set before start(), since the language is chosen while the table starts up.
    device.language = GetParam().device;
    start();
    game::principal& p = table();
    ASSERT_EQ(p.idioma, GetParam().idioma);
    const std::vector<std::string>& strings = menu();
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(text_of(p.boton_text[k]), strings[k]) << "label " << k;
    // Labels 4 to 7 use strings 9 to 12. Strings 4 to 7 are the prompts of the four spreads and
    // string 8 is the line below them, so they are skipped here.
    for (std::size_t k = 4; k < 8; ++k) EXPECT_EQ(text_of(p.boton_text[k]), strings[k + 5]) << "label " << k;
    EXPECT_EQ(text_of(p.boton_text[8]), "") << "the offer text is set only by the offer";
    const std::string& cards = p.info_txt[static_cast<std::size_t>(p.idioma)].text;
    // The stored size is the number of lines: one more than the line breaks, so text ending in a
    // break counts an empty last line.
    EXPECT_EQ(state()["array_s_size"].get<std::size_t>(),
              static_cast<std::size_t>(std::count(cards.begin(), cards.end(), '\n')) + 1);
}

// A language without texts of its own ("pt") and an empty one both fall back to English, index 1.
INSTANTIATE_TEST_SUITE_P(Devices, Idiomas,
                         ::testing::Values(LanguageCase{"es", 0}, LanguageCase{"en", 1}, LanguageCase{"fr", 2},
                                           LanguageCase{"pt", 1}, LanguageCase{"", 1}),
                         [](const auto& param_info) {
                             // A test name must not be empty, so the case without a language is
                             // called "none".
                             return std::string(*param_info.param.device ? param_info.param.device : "none");
                         });

TEST_F(TableTest, MensajeShowsThePromptOfTheSpread) {
    start();
    game::principal& p = table();
    for (int spread = 0; spread < 4; ++spread) {
        // Opened again in each round, because mensaje() closes it and a later round would
        // otherwise pass without doing anything.
        p.panel_home->object().set_active(true);
        p.num_interpretacion = spread;
        p.mensaje();
        // The prompt is string spread + 4, so spreads 0 to 3 use strings 4 to 7, followed by the
        // shared string 8 on a line of its own.
        EXPECT_EQ(text_of(p.pregunta), menu()[static_cast<std::size_t>(spread + 4)] + "\n" + menu()[8]);
        EXPECT_TRUE(active(p.panel_pregunta));
        EXPECT_FALSE(active(p.panel_home));
    }
}

// Fills the sheet from known card texts, so the expected strings can be written out. The table has
// to be started first: its own card texts are then replaced and its text elements marked.
class Sheet : public TableTest {
protected:
    void SetUp() override {
        start();
        use_card_texts(test::fixture_card_texts());
        // Marks, so that an element the sheet must not touch shows it kept its text.
        for (rt::Transform* e : elements()) set_text(e, "unchanged");
    }
    // This order is also that of the vectors compared below: title, subtitle, day line, card name,
    // meaning.
    std::vector<rt::Transform*> elements() {
        game::principal& p = table();
        return {p.texto_titulo, p.texto_subtitulo, p.texto_dia, p.texto_titcarta, p.texto_significado};
    }
    /// Fills the sheet for `line` in `spread` at position `ncarta`; returns the five texts.
    std::vector<std::string> fill(int spread, int ncarta, int line) {
        // info_carta() takes just the line of the card; the spread and the position are read from
        // the table, so they must be set before the call.
        table().num_interpretacion = spread;
        table().ncarta = ncarta;
        table().info_carta(line);
        std::vector<std::string> out;
        for (rt::Transform* e : elements()) out.push_back(text_of(e));
        return out;
    }
    // Read from the saved state, as the answer is not one of the five texts on the sheet.
    std::string answer() { return state()["respuesta"].get<std::string>(); }
};

TEST_F(Sheet, EachSpreadFillsItsOwnLayout) {
    game::principal& p = table();
    using V = std::vector<std::string>;
    // Position 2 of the cross picks entry 2 of both heading lists, and the day line is emptied.
    EXPECT_EQ(fill(0, 2, 4), (V{p.tit_text1[2], p.sub_text1[2], "", "Name 4", "General 4"}));
    EXPECT_EQ(answer(), "") << "only the yes/no sheet stores the answer";
    // The yes/no spread leaves title and subtitle empty, puts its heading in the day line and
    // takes the YesNo field as the meaning.
    EXPECT_EQ(fill(2, 0, 6), (V{"", "", menu()[2], "Name 6", "YesNo 6"}));
    EXPECT_EQ(answer(), "-1");
    EXPECT_EQ(fill(3, 0, 7), (V{menu()[3], "", device.date, "Name 7", "General 7"}));
    // The love spread picks its field by position, here 1 for Present, then adds the keywords as
    // bullets, one for each part between middle dots.
    EXPECT_EQ(fill(1, 1, 4), (V{"Present", "This gives you insight into your present situation.", "", "Name 4",
                                "Present 4\n\nKey Interpretations:\n\n · A4\n · B4"}));
    EXPECT_EQ(answer(), "-1") << "the last yes/no answer stays while another spread is read";
}

TEST_F(Sheet, EdgeFieldsComeThroughAsTheyAre) {
    using V = std::vector<std::string>;
    EXPECT_EQ(fill(0, 0, 10)[4], "") << "an empty field gives an empty text";
    // Without a separator the whole keyword field becomes one bullet.
    EXPECT_EQ(fill(1, 0, 11)[4], "Past 11\n\nKey Interpretations:\n\n · Solo");
    // An empty part before the first separator is not dropped: it gives a bullet with nothing
    // after it.
    EXPECT_EQ(fill(1, 0, 12)[4], "Past 12\n\nKey Interpretations:\n\n · \n · A12\n · B12");
    // Lines are split at the line feed alone, so in a text with Windows line ends the return
    // character stays at the end of the answer.
    fill(2, 0, 13);
    EXPECT_EQ(answer(), "1\r") << "a carriage return stays part of the last field";
    // Love position 3 has no heading: only the date line and the card name change.
    for (rt::Transform* e : elements()) set_text(e, "unchanged");
    EXPECT_EQ(fill(1, 3, 5), (V{"unchanged", "unchanged", "", "Name 5", "unchanged"}));
}

// Nothing in a card-text field is trimmed, white space that is not ASCII no more than blanks:
// a no-break space, an em space, an ideographic space or a line separator around a field comes
// through byte for byte, on the sheet and on the deck's and journal's screens alike.
TEST_F(Sheet, WhiteSpaceAroundAFieldIsKeptWhateverItIs) {
    const std::string nbsp = "\u00A0", em = "\u2003", ideographic = "\u3000", separator = "\u2028";
    const std::string name = nbsp + "Name 20" + em;
    const std::string general = ideographic + "General 20" + separator;
    const std::string answer_field = nbsp + "1";
    std::string texts = test::fixture_card_texts();
    std::vector<std::string> lines = game::split_text(texts, '\n');
    // Eight fields divided by "@": name, keywords, general, past, present, future, yes/no and
    // answer, numbered 0 to 7. Only fields 0, 2 and 7 carry the unusual white space here.
    lines[20] = name + "@A20 \u00B7 B20@" + general + "@Past 20@Present 20@Future 20@YesNo 20@" + answer_field;
    texts.clear();
    // Puts a break between lines and none after the last, so the number of lines and the index of
    // each card stay as they were.
    for (std::size_t i = 0; i < lines.size(); ++i) texts += (i ? "\n" : "") + lines[i];
    use_card_texts(texts);

    const std::vector<std::string> sheet = fill(0, 0, 20);
    EXPECT_EQ(sheet[3], name);
    EXPECT_EQ(sheet[4], general);
    fill(2, 0, 20);
    EXPECT_EQ(answer(), answer_field);
    // Reads the same line without going through the sheet, so a trim in either path would show.
    const std::vector<std::string> fields = game::card_fields(texts, 20);
    EXPECT_EQ(fields[0], name);
    EXPECT_EQ(fields[2], general);
    EXPECT_EQ(fields[7], answer_field);
}

TEST_F(Sheet, SpreadOutsideTheFourOnlyChangesTheSheetCard) {
    // Leaves a known answer behind, so the check below can tell that the unknown spread did not
    // overwrite it.
    fill(2, 0, 6);  // respuesta "-1"
    for (rt::Transform* e : elements()) set_text(e, "unchanged");
    // Differs from the text line, 8, on purpose: the picture follows carta_actual and the texts
    // follow the line passed in.
    table().carta_actual = 40;
    EXPECT_EQ(fill(4, 0, 8), std::vector<std::string>(5, "unchanged"));
    EXPECT_EQ(answer(), "-1");
    auto* sheet = table().carta_papiro2->object().get_component<rt::MeshHolder>();
    auto* face40 = t.find("deck/card_40").get_component<rt::MeshHolder>();
    // Each face is a part of one picture picked out by texture coordinates, so equal coordinates
    // mean the same face.
    EXPECT_EQ(sheet->drawn_mesh().uvs, face40->drawn_mesh().uvs);
}

TEST_F(Sheet, SheetCardTakesTheFaceOfTheCardBeingReadOnly) {
    table().carta_actual = 40;
    fill(0, 0, 40);
    auto* sheet = table().carta_papiro2->object().get_component<rt::MeshHolder>();
    auto* face40 = t.find("deck/card_40").get_component<rt::MeshHolder>();
    auto* face41 = t.find("deck/card_41").get_component<rt::MeshHolder>();
    EXPECT_EQ(sheet->drawn_mesh().uvs, face40->drawn_mesh().uvs);
    // The sheet must have a mesh of its own, because writing coordinates into the shared one would
    // change the face of other cards.
    EXPECT_TRUE(sheet->has_instance());
    // Shows that two faces do differ, without which the match above would prove nothing.
    EXPECT_NE(face41->drawn_mesh().uvs, face40->drawn_mesh().uvs);
    // The card mesh that every card shares is not the one that changed.
    EXPECT_NE(sheet->shared_mesh().uvs, face40->drawn_mesh().uvs);
}

// The face on the sheet is the read card's own picture; an upright canvas stacks it above the
// texts across the width, and a wide one gives every part back the place the scene gives it.
TEST_F(Sheet, FaceIsTheReadCardsAndStandsAboveTheTextsWhenUpright) {
    const std::string panel = "ui/sheet_panel/";
    auto image = [&](const std::string& name) { return t.find(panel + name).get_component<rt::Image>(); };
    auto text_rect = [&](const std::string& name) { return t.find(panel + name).get_component<rt::Text>()->rect; };
    // Kept from before the canvas turns upright, to compare with at the end. In these rectangles x
    // and y are the top left corner, z is the width and w the height.
    const glm::vec4 wide_face = image("face")->rect;
    const glm::vec2 wide_anchor = image("face")->anchor;

    table().carta_actual = 40;
    // Must come before fill(), which lays the sheet out for the canvas size it finds.
    t.engine().set_canvas_size({1000.0f, 1777.8f});
    fill(0, 0, 40);
    EXPECT_EQ(image("face")->texture, "textures/faces_large/face_40.png");
    // The large picture holds a single face, so the whole of it is shown, from 0 to 1 both ways.
    EXPECT_EQ(image("face")->region, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
    // Laid out as it is filled, before its first frame shows.
    const glm::vec4 face = image("face")->rect;
    EXPECT_EQ(image("face")->anchor, glm::vec2(0.0f));
    // Left edge plus half the width is the middle of the face, which must be the middle of a
    // canvas 1000 wide.
    EXPECT_NEAR(face.x + face.z * 0.5f, 500.0f, 0.5f);
    EXPECT_GT(face.w, wide_face.w);
    const glm::vec4 sheet = t.find("sheet").get_component<rt::Image>()->rect;
    EXPECT_GE(sheet.z, 900.0f);
    const glm::vec4 next = t.find(panel + "next").get_component<rt::Button>()->rect;
    for (const char* name : {"title", "subtitle", "day_line", "card_name", "meaning"}) {
        const glm::vec4 r = text_rect(name);
        // y grows downwards, so a text that starts at or after face.y + face.w lies wholly below
        // the face.
        EXPECT_GE(r.y, face.y + face.w) << name;
        EXPECT_TRUE(r.x >= sheet.x && r.x + r.z <= sheet.x + sheet.z) << name;
        // The texts must also end above the button; with the two checks after the loop, everything
        // stays inside the sheet and the sheet inside the canvas.
        EXPECT_LE(r.y + r.w, next.y) << name;
    }
    EXPECT_LE(next.y + next.w, sheet.y + sheet.w);
    EXPECT_LE(sheet.y + sheet.w, 1777.8f);

    // Where small type is drawn larger (36 units at the least, as on a phone), the lines move
    // apart: each text's box holds a line of that type before the next begins.
    t.engine().set_canvas_size({1000.0f, 1777.8f}, 36.0f);
    fill(0, 0, 40);
    const char* const order[] = {"title", "subtitle", "day_line", "card_name", "meaning"};
    // Takes neighbours in reading order, four pairs from five texts. The last text has no
    // follower, so it is checked against the button after the loop.
    for (std::size_t i = 0; i + 1 < 5; ++i) {
        const glm::vec4 a = text_rect(order[i]), b = text_rect(order[i + 1]);
        EXPECT_GE(a.w, 36.0f) << order[i];
        EXPECT_GE(b.y, a.y + a.w) << order[i] << " runs into " << order[i + 1];
    }
    EXPECT_LE(text_rect("meaning").y + text_rect("meaning").w,
              t.find(panel + "next").get_component<rt::Button>()->rect.y);

    // Shown, it follows the canvas as the window changes.
    t.find("ui/sheet_panel").set_active(true);
    // No fill() this time: the frame that follows has to notice the new size by itself, which it
    // does while the panel is active.
    t.engine().set_canvas_size({1280.0f, 720.0f});
    t.frames(1);
    // An exact comparison, so the upright layout must not have left even a rounding difference in
    // the scene's own values.
    EXPECT_EQ(image("face")->rect, wide_face);
    EXPECT_EQ(image("face")->anchor, wide_anchor);
}

// What one language must show. titles and sentences are indexed by the position in the spread, 0
// to 2, and heading already ends with the first bullet mark.
struct LoveCase {
    const char* device;
    const char* heading;
    const char* titles[3];
    const char* sentences[3];
};

class LoveSheet : public TableTest, public ::testing::WithParamInterface<LoveCase> {};

TEST_P(LoveSheet, ShowsPastPresentAndFutureInTheLanguage) {
    const LoveCase& c = GetParam();
    device.language = c.device;
    start();
    use_card_texts(test::fixture_card_texts());
    game::principal& p = table();
    p.num_interpretacion = 1;
    // The same card line is read three times, and the position alone moves the meaning from Past
    // to Present to Future.
    const char* meanings[3] = {"Past 4", "Present 4", "Future 4"};
    for (int k = 0; k < 3; ++k) {
        p.ncarta = k;
        p.info_carta(4);
        EXPECT_EQ(text_of(p.texto_titulo), c.titles[k]);
        EXPECT_EQ(text_of(p.texto_subtitulo), c.sentences[k]);
        // The first keyword follows the heading directly because the heading brings its bullet;
        // for English the text ends "Key Interpretations:", an empty line, " · A4" and " · B4".
        EXPECT_EQ(text_of(p.texto_significado), std::string(meanings[k]) + "\n\n" + c.heading + "A4\n · B4");
    }
}

// The strings are compared byte for byte, line breaks included: the French heading has one break
// before its first bullet where the other two have two.
INSTANTIATE_TEST_SUITE_P(
    Languages, LoveSheet,
    ::testing::Values(
        LoveCase{"es",
                 "Interretaciones Clave:\n\n · ",
                 {"Pasado", "Presente", "Futuro"},
                 {"Esta carta muestra situaciones y eventos del pasado que están influyendo en tu vida sentimental y "
                  "relaciones.",
                  "Esta carta nos da una idea de cómo es tu situación actual.",
                  "Esta carta revela tu posible futuro si continuas por el mismo camino."}},
        LoveCase{
            "en",
            "Key Interpretations:\n\n · ",
            {"Past", "Present", "Future"},
            {"This card reveals situations and events in the past that are influencing your love and relationships",
             "This gives you insight into your present situation.",
             "This card reveals a possible future if you continue on your current path"}},
        LoveCase{
            "fr",
            "Interprétations clées:\n · ",
            {"Passé", "Présent", "Futur"},
            {"Influences ou évènements récente passés à l\u2019origine de votre situation actuelle",
             "Influences immédiates, cette carte révèle la nature des obstacles qui se dressent devant vous.",
             "Cette carte révèle la réponse définitive à votre question, et révèle une nouvelle influence qui sera "
             "très prochainement visible dans votre vie."}}),
    [](const auto& param_info) { return std::string(param_info.param.device); });

}  // namespace
