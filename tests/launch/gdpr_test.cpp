/*
 * Loads the consent scene in the engine supplied by the launch fixture and presses its controls by
 * scene path. ConsentScreen holds the shared helpers, and the parameterised suites add tables of
 * languages, answers and canvas sizes. Device language, settings and canvas size are put in place
 * before the scene loads, and a press is followed by one frame before the scene name or stored
 * values are read. The last checks rebuild each control's place on a given canvas and test it for
 * overlap, while one test reads the shipped privacy page without the engine.
 */
#include "launch/gdpr.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "launch_fixture.h"
#include "runtime/builtin/button.h"
#include "runtime/builtin/image.h"
#include "runtime/builtin/text.h"
#include "runtime/builtin/ui_rect.h"

namespace {

using launch_test::LaunchTest;

// The texts as the screen must show them, written out here on their own.
const std::string kSpanishBody =
    "Nos preocupamos por su privacidad y seguridad de datos. Mantenemos esta aplicación gratuita mostrando anuncios."
    "\n¿Podemos seguir usando sus datos para personalizar los anuncios para usted?"
    "\n\nPuede cambiar su elección en cualquier momento para Selvarine en la configuración de la aplicación. "
    "Nuestros socios recopilarán datos y utilizarán un identificador único en su dispositivo para mostrarle anuncios."
    "\n\n<color=blue> <b> Aprenda como Selvarine y nuestros socios guardamos y usamos los datos</b> </color> ";
const std::string kEnglishBody =
    "We care about your privacy and data security. We keep this app free by showing ads."
    "\nCan we continue to use your data to tailor ads for you?"
    "\n\nYou can change your choice anytime for Orvanthe in the app settings. Our partners will collect data and "
    "use a unique identifier on your device to show you ads."
    "\n\n<color=blue> <b> Learn how Orvanthe and our partners collect and use data</b> </color> ";

struct Shown {
    std::string heading, body, yes, no;
};
// Copies kSpanishBody while the globals are being built, so the body strings must stay defined
// above it in this file.
const Shown kSpanish{"Personalice su experiencia publicitaria", kSpanishBody,
                     "Sí, continuar viendo anuncios relevantes", "No, ver anuncios menos relevantes"};
const Shown kEnglish{"Personalize Your Ad Experience", kEnglishBody, "Yes, continue to see relevant ads",
                     "No, see ads that are less relevant"};

class ConsentScreen : public LaunchTest {
protected:
    // Returns a copy, so the result outlives a later scene load. The component is used without a
    // check, so the path must name an object that has a Text.
    std::string text_at(const std::string& path) { return engine_.find(path).get_component<rt::Text>()->text; }
    // A failed ASSERT leaves only this helper, not the test that called it; the path is printed to
    // show which control refused the press.
    void press(const std::string& path) {
        ASSERT_TRUE(engine_.find(path).get_component<rt::Button>()->press()) << path;
    }
    rt::Preferences& prefs() { return app().prefs(); }
};

// Holds a pointer to one of the namespace-scope constants, so several languages can share the same
// expected texts.
struct LanguageCase {
    const char* language;
    const Shown* texts;
};
// GoogleTest finds this by argument-dependent lookup when it prints a parameter. The quotes keep
// the empty language visible as "".
void PrintTo(const LanguageCase& c, std::ostream* os) { *os << '"' << c.language << '"'; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one the fixture already has.
class ConsentScreenLanguage : public ConsentScreen, public testing::WithParamInterface<LanguageCase> {};

TEST_P(ConsentScreenLanguage, ShowsSpanishOnlyToASpanishDevice) {
    device_.language = GetParam().language;
    engine_.load("GDPR");
    const Shown& want = *GetParam().texts;
    EXPECT_EQ(text_at("consent/titulo"), want.heading);
    EXPECT_EQ(text_at("consent/mainText"), want.body);
    EXPECT_EQ(text_at("consent/yesPanel/tex_yex"), want.yes);
    EXPECT_EQ(text_at("consent/noPanel/tex_no"), want.no);
    // The body reads its markup; the last paragraph is the blue, bold link.
    const auto* body = engine_.find("consent/mainText").get_component<rt::Text>();
    EXPECT_TRUE(body->rich_text);
    // The stored text still contains its tags, as the comparison above requires; a tag the parser
    // did not understand would leave a "<" in the plain text.
    EXPECT_EQ(body->plain_text().find("<"), std::string::npos);
}

// French, Portuguese and an unset language all expect English, so English is the fallback and not
// just the match for "en". Test names may not be empty, hence "none" for the empty string.
INSTANTIATE_TEST_SUITE_P(Languages, ConsentScreenLanguage,
                         testing::Values(LanguageCase{"es", &kSpanish}, LanguageCase{"en", &kEnglish},
                                         LanguageCase{"fr", &kEnglish}, LanguageCase{"pt", &kEnglish},
                                         LanguageCase{"", &kEnglish}),
                         [](const auto& p) { return std::string(*p.param.language ? p.param.language : "none"); });

// The -1 is also the default passed to get(), so one field drives both checks: for Close, has()
// must be false and get() must fall back to -1.
struct AnswerCase {
    const char* name;
    const char* control;
    int result_gdpr;      // -1: not stored
    int result_gdpr_sdk;  // -1: not stored
};
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class ConsentScreenAnswer : public ConsentScreen, public testing::WithParamInterface<AnswerCase> {};

// Yes and No both store 1 in result_gdpr, so that key tells only that an answer was given;
// result_gdpr_sdk carries the choice, 1 or 0.
TEST_P(ConsentScreenAnswer, StoresTheAnswerAndOpensTheSplash) {
    const AnswerCase& c = GetParam();
    engine_.load("GDPR");
    press(c.control);
    engine_.frames(1);
    EXPECT_EQ(scene_name(), "brumedal");
    // has() is checked apart from get() because a stored -1 would look the same as a missing key
    // through get() alone.
    EXPECT_EQ(prefs().has("result_gdpr"), c.result_gdpr >= 0);
    EXPECT_EQ(prefs().has("result_gdpr_sdk"), c.result_gdpr_sdk >= 0);
    EXPECT_EQ(prefs().get("result_gdpr", -1), c.result_gdpr);
    EXPECT_EQ(prefs().get("result_gdpr_sdk", -1), c.result_gdpr_sdk);
}

INSTANTIATE_TEST_SUITE_P(Answers, ConsentScreenAnswer,
                         testing::Values(AnswerCase{"Yes", "consent/yesPanel", 1, 1},
                                         AnswerCase{"No", "consent/noPanel", 1, 0},
                                         AnswerCase{"Close", "consent/close", -1, -1}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ConsentScreen, ALaterAnswerFromThePrivacyControlReplacesTheFirst) {
    engine_.load("GDPR");
    press("consent/noPanel");
    engine_.frames(1);
    // Stops here if the refusal was not stored, since the later steps compare against this 0.
    ASSERT_EQ(prefs().get("result_gdpr_sdk", -1), 0);

    // The table's privacy control loads the consent scene again.
    engine_.load("GDPR");
    press("consent/close");  // leaving without an answer keeps the old one
    engine_.frames(1);
    EXPECT_EQ(prefs().get("result_gdpr", -1), 1);
    EXPECT_EQ(prefs().get("result_gdpr_sdk", -1), 0);

    engine_.load("GDPR");
    press("consent/yesPanel");
    engine_.frames(1);
    EXPECT_EQ(prefs().get("result_gdpr", -1), 1);
    // This is the value that proves the replacement: it goes from 0 to 1, while result_gdpr is 1
    // after either answer.
    EXPECT_EQ(prefs().get("result_gdpr_sdk", -1), 1);
    EXPECT_EQ(scene_name(), "brumedal");
}

TEST_F(ConsentScreen, ClosingLeavesTheQuestionOpenForTheNextStart) {
    server_.reply_with(test::answer(200, launch_test::region_body("true")));
    engine_.load("launch");
    engine_.frames(1);
    ASSERT_EQ(scene_name(), "GDPR");
    press("consent/close");
    engine_.frames(1);
    ASSERT_EQ(scene_name(), "brumedal");

    // The next start of the app is a new process: nothing of the check is kept.
    game::loading::forget_answer();
    engine_.load("launch");
    engine_.frames(1);
    EXPECT_EQ(scene_name(), "GDPR");
    // One request for each start. A count of 1 would mean that the second start reused the first
    // answer instead of asking again.
    EXPECT_EQ(server_.request_count(), 2);
}

TEST_F(ConsentScreen, ThePrivacyLinkOpensTheSettingsPageAndStays) {
    context_.settings.privacy_url = "https://privacy.example.org/orvanthe";
    engine_.load("GDPR");
    for (int i = 0; i < 3; ++i) {
        press("consent/privacy_link");
        engine_.frames(1);
    }
    // The parentheses choose the constructor that takes a count, giving three equal addresses, one
    // for each press.
    EXPECT_EQ(device_.opened, std::vector<std::string>(3, "https://privacy.example.org/orvanthe"));
    EXPECT_EQ(scene_name(), "GDPR");
    // Following the link is not an answer, so no preference at all may be written, not just
    // neither of the two consent keys.
    EXPECT_TRUE(prefs().values().empty());
}

TEST_F(ConsentScreen, WithoutSettingsThePrivacyLinkOpensTheShippedPage) {
    // Takes the settings away before the scene loads, so the link has no configured address to
    // use.
    app().services().provide<platform::Settings>(nullptr);
    engine_.load("GDPR");
    press("consent/privacy_link");
    ASSERT_EQ(device_.opened.size(), 1u);
    const std::string& url = device_.opened[0];
    // rfind with position 0 can match only at the start, which makes it a prefix test. The prefix
    // is seven characters long, so substr(7) below leaves the plain file path.
    ASSERT_EQ(url.rfind("file://", 0), 0u) << url;
    EXPECT_TRUE(std::filesystem::is_regular_file(url.substr(7))) << url;
}

}  // namespace

namespace {

TEST(PrivacyPage, NamesEveryStoredKeyAndTheRequestContentsInEachLanguage) {
    std::ifstream in(std::string(test::assets_dir()) + "/privacy/index.html");
    ASSERT_TRUE(in);
    const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* lang : {"es", "en", "fr"}) {
        // The opening tag is matched as exact text, so changing its attribute order or spacing in
        // the page fails this test.
        const std::string open = std::string("<section id=\"") + lang + "\" lang=\"" + lang + "\">";
        const std::size_t from = page.find(open);
        ASSERT_NE(from, std::string::npos) << lang;
        // The section ends at the first closing tag after its start, so a nested section would cut
        // it short. Searching only this slice stops a word in one language from counting for
        // another.
        const std::string section = page.substr(from, page.find("</section>", from) - from);
        // The test-device list is described in plain words, not by the ad network's device marker.
        for (const char* word :
             {"primera", "musica", "result_gdpr", "result_gdpr_sdk", "<code>game</code>", "<code>npa</code>"}) {
            EXPECT_NE(section.find(word), std::string::npos) << lang << ": " << word;
        }
    }
}

}  // namespace

// The screen laid out for the canvas it is drawn on: on the desktop as the scene places it; on
// phones and tablets held either way every control inside the canvas, no two controls' touch
// areas (each grown about its centre to the touch size) meeting, and the body between the
// emblem and the yes control.
struct LayoutCase {
    const char* name;
    glm::vec2 size;  // canvas units
    float min_type;  // canvas units
    float reach;     // canvas units; 0 without touch
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class ConsentScreenLayout : public ConsentScreen, public testing::WithParamInterface<LayoutCase> {
protected:
    // Moves a rect from the scene's design canvas to one of the given size: the extra width and
    // height are multiplied by the anchor and added to the position, and the size stays as it is.
    // On a canvas 100 units wider, an anchor x of 0 moves nothing, 0.5 moves by 50 and 1 by 100.
    static glm::vec4 placed(glm::vec4 rect, glm::vec2 anchor, glm::vec2 size) {
        return {glm::vec2(rect) + (size - glm::vec2(rt::canvas_width, rt::canvas_height)) * anchor, rect.z, rect.w};
    }
    glm::vec4 control(const std::string& path, glm::vec2 size) {
        const auto* b = engine_.find(path).get_component<rt::Button>();
        return placed(b->rect, b->anchor, size);
    }
    glm::vec4 text(const std::string& path, glm::vec2 size) {
        const auto* t = engine_.find(path).get_component<rt::Text>();
        return placed(t->rect, t->anchor, size);
    }
};

TEST_P(ConsentScreenLayout, KeepsControlsInsideAndATouchApart) {
    const LayoutCase& c = GetParam();
    const char* controls[] = {"consent/yesPanel", "consent/noPanel", "consent/privacy_link", "consent/close"};
    engine_.load("GDPR");
    std::vector<glm::vec4> before;
    // Records the places from a first load, before the canvas size is set, as the reference for
    // the desktop case.
    for (const char* p : controls) before.push_back(control(p, c.size));
    // The canvas as the scene before drew on it: the screen is laid out for it as it starts,
    // before any frame.
    app().set_canvas_size(c.size, c.min_type, c.reach);
    engine_.load("GDPR");

    std::vector<glm::vec4> hits;
    for (std::size_t i = 0; i < std::size(controls); ++i) {
        const glm::vec4 r = control(controls[i], c.size);
        // Only the Desktop row gets here, with no touch and a minimum type of 14. DesktopUpright
        // has no touch either, but its 19.4 is over the limit, so its controls may move.
        if (c.reach == 0.0f && c.min_type <= 19.0f) {
            EXPECT_EQ(r, before[i]) << controls[i] << ": the scene's place";
        }
        EXPECT_TRUE(r.x >= 0.0f && r.y >= 0.0f && r.x + r.z <= c.size.x && r.y + r.w <= c.size.y) << controls[i];
        // Each axis grows on its own and never shrinks. With a reach of 112.8, a control 60 high
        // gains 26.4 above and below, while one 400 wide keeps its width; with a reach of 0 the
        // area is the control itself.
        const glm::vec2 grown = glm::max(glm::vec2(r.z, r.w), glm::vec2(c.reach));
        hits.push_back({glm::vec2(r) + glm::vec2(r.z, r.w) * 0.5f - grown * 0.5f, grown});
    }
    // Starting j after i compares each pair once and never a control with itself.
    for (std::size_t i = 0; i < hits.size(); ++i)
        for (std::size_t j = i + 1; j < hits.size(); ++j) {
            const glm::vec4 a = hits[i], b = hits[j];
            // Two areas meet only if they overlap by more than half a unit on both axes, which
            // absorbs rounding. If a ends at 100.4 and b starts at 100, they count as apart.
            const bool meet =
                a.x + a.z > b.x + 0.5f && b.x + b.z > a.x + 0.5f && a.y + a.w > b.y + 0.5f && b.y + b.w > a.y + 0.5f;
            EXPECT_FALSE(meet) << controls[i] << " and " << controls[j];
        }
    const glm::vec4 body = text("consent/mainText", c.size), yes = control("consent/yesPanel", c.size);
    const auto* emblem = engine_.find("consent/emblem").get_component<rt::Image>();
    const glm::vec4 mark = placed(emblem->rect, emblem->anchor, c.size);
    // Since y grows downwards, y plus height is the body's lower edge; it may pass the top of the
    // yes control by half a unit at most.
    EXPECT_LE(body.y + body.w, yes.y + 0.5f);
    // Asked only of canvases taller than wide; on the others the emblem and the body may share the
    // same height.
    if (c.size.y > c.size.x) {
        EXPECT_GE(body.y, mark.y + mark.w);  // upright: the body under the emblem
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ConsentScreenLayout,
                         testing::Values(LayoutCase{"Desktop", {1280.0f, 720.0f}, 14.0f, 0.0f},
                                         LayoutCase{"DesktopUpright", {1000.0f, 1777.8f}, 19.4f, 0.0f},
                                         LayoutCase{"PhoneSideways", {1558.2f, 720.0f}, 25.8f, 81.2f},
                                         LayoutCase{"PhoneUpright", {1000.0f, 2164.1f}, 35.9f, 112.8f},
                                         LayoutCase{"TabletSideways", {1036.1f, 720.0f}, 12.3f, 38.6f},
                                         LayoutCase{"TabletUpright", {1000.0f, 1439.0f}, 17.1f, 53.7f}),
                         [](const auto& p) { return std::string(p.param.name); });
