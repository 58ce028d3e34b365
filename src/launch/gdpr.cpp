#include "launch/gdpr.h"

#include <algorithm>
#include <cmath>

#include "platform/device/device_services.h"
#include "platform/settings.h"
#include "runtime/builtin/button.h"
#include "runtime/builtin/image.h"
#include "runtime/builtin/text.h"
#include "runtime/engine/engine.h"

namespace game {
namespace {

// The body is seven pieces joined: the question; the note on changing the answer, with the app's
// title (the Spanish edition has its own) between two pieces; and the link paragraph, blue and
// bold, with the title again. Each piece starts a line of its own below.

constexpr ConsentTexts kSpanish{
    "Personalice su experiencia publicitaria",
    "Nos preocupamos por su privacidad y seguridad de datos. Mantenemos esta aplicación gratuita mostrando "
    "anuncios.\n¿Podemos seguir usando sus datos para personalizar los anuncios para usted?"
    "\n\nPuede cambiar su elección en cualquier momento para "
    "Selvarine"
    " en la configuración de la aplicación. Nuestros socios recopilarán datos y utilizarán un identificador "
    "único en su dispositivo para mostrarle anuncios."
    "\n\n<color=blue> <b> Aprenda como "
    "Selvarine"
    " y nuestros socios guardamos y usamos los datos</b> </color> ",
    "Sí, continuar viendo anuncios relevantes",
    "No, ver anuncios menos relevantes",
};

constexpr ConsentTexts kEnglish{
    "Personalize Your Ad Experience",
    "We care about your privacy and data security. We keep this app free by showing ads.\nCan we continue to "
    "use your data to tailor ads for you?"
    "\n\nYou can change your choice anytime for "
    "Orvanthe"
    " in the app settings. Our partners will collect data and use a unique identifier on your device to show "
    "you ads."
    "\n\n<color=blue> <b> Learn how "
    "Orvanthe"
    " and our partners collect and use data</b> </color> ",
    "Yes, continue to see relevant ads",
    "No, see ads that are less relevant",
};

void set_text(rt::SceneObject* object, std::string_view text) {
    if (auto* t = object->get_component<rt::Text>()) t->text = std::string(text);
}

}  // namespace

void GDPR::describe(rt::ComponentSchema<GDPR>& s) {
    s.field("mainPanel", &GDPR::mainPanel).with_component("image");
    s.field("yesPanel", &GDPR::yesPanel).with_component("image");
    s.field("noPanel", &GDPR::noPanel).with_component("image");
    s.field("titulo", &GDPR::titulo).with_component("text");
    s.field("mainText", &GDPR::mainText).with_component("text");
    s.field("mainText2", &GDPR::mainText2).with_component("text");
    s.field("tex_yex", &GDPR::tex_yex).with_component("text");
    s.field("tex_no", &GDPR::tex_no).with_component("text");
    s.message("onYesClick", &GDPR::onYesClick);
    s.message("onNoClick", &GDPR::onNoClick);
    s.message("onCloseClick", &GDPR::onCloseClick);
    s.message("onPLClick", &GDPR::onPLClick);
}

const ConsentTexts& GDPR::texts_for(std::string_view language) { return language == "es" ? kSpanish : kEnglish; }

void GDPR::start() {
    const ConsentTexts& t = texts_for(platform::device(engine()).system_language());
    set_text(titulo, t.heading);
    set_text(mainText, t.body);
    set_text(tex_yex, t.yes_label);
    set_text(tex_no, t.no_label);
    // Laid out for the canvas the scene before last drew on, so the first frame shows it right.
    update();
}

void GDPR::update() {
    const rt::Engine& e = engine();
    const glm::vec4 now{e.canvas_size(), e.min_type_size(), e.min_touch_size()};
    if (now == laid_out_for_) return;
    laid_out_for_ = now;
    lay_out();
}

namespace {

// The body's type in the scene, which the other pieces' sizes are reckoned against.
constexpr float body_type = 19.0f;

// Calls `f(rect, anchor)` for the image, the button and the text of `o` and of its direct
// children, those it has.
template <class F>
void each_rect(rt::SceneObject& o, F f) {
    auto visit = [&](rt::SceneObject& x) {
        if (auto* image = x.get_component<rt::Image>()) f(image->rect, image->anchor);
        if (auto* button = x.get_component<rt::Button>()) f(button->rect, button->anchor);
        if (auto* text = x.get_component<rt::Text>()) f(text->rect, text->anchor);
    };
    visit(o);
    for (const auto& child : o.children()) visit(*child);
}

// Sets every rect of `o` and of its direct children, anchored top left.
void put(rt::SceneObject* o, glm::vec4 rect) {
    if (!o) return;
    each_rect(*o, [&](glm::vec4& r, glm::vec2& anchor) { r = rect, anchor = {0.0f, 0.0f}; });
}

glm::vec4 rect_of(rt::SceneObject* o) {
    if (!o) return glm::vec4(0.0f);
    if (auto* button = o->get_component<rt::Button>()) return button->rect;
    if (auto* image = o->get_component<rt::Image>()) return image->rect;
    if (auto* text = o->get_component<rt::Text>()) return text->rect;
    return glm::vec4(0.0f);
}

}  // namespace

void GDPR::lay_out() {
    rt::SceneObject* emblem = object().find_child("emblem");
    rt::SceneObject* link = object().find_child("privacy_link");
    rt::SceneObject* close = object().find_child("close");
    rt::SceneObject* pieces[] = {mainPanel, titulo, emblem, mainText, mainText2, yesPanel, noPanel, link, close};
    if (placed_.empty()) {
        for (rt::SceneObject* o : pieces)
            if (o)
                each_rect(*o, [&](glm::vec4& rect, glm::vec2& anchor) {
                    placed_.push_back({&rect, &anchor, rect, anchor});
                });
    }
    for (const Placed& p : placed_) *p.rect = p.scene_rect, *p.anchor = p.scene_anchor;

    const rt::Engine& e = engine();
    const float reach = e.min_touch_size();
    const float growth = std::clamp(e.min_type_size() / body_type, 1.0f, 3.0f);
    const glm::vec2 size = e.canvas_size();
    if (reach <= 0.0f && growth <= 1.0f) return;  // the scene's layout as it stands
    // Two controls one above the other whose touch areas do not meet: the lower one's top.
    auto below = [reach](glm::vec4 upper, float lower_height) {
        const float upper_bottom = upper.y + upper.w * 0.5f + std::max(upper.w, reach) * 0.5f;
        return upper_bottom + std::max(0.0f, reach - lower_height) * 0.5f + 1.0f;
    };

    if (size.y <= size.x && growth > 1.0f) {
        // Held sideways with larger type: the scene's rows, on a panel widened with the type (as
        // far as the canvas allows) so that the body wraps to as many lines as it does at the
        // scene's size and fits between the emblem and the privacy link; the yes and no controls
        // below, as far apart as their touch areas need.
        const glm::vec4 scene_panel = rect_of(mainPanel), scene_title = rect_of(titulo);
        const glm::vec4 scene_mark = rect_of(emblem), scene_body = rect_of(mainText);
        const glm::vec4 scene_yes = rect_of(yesPanel), scene_close = rect_of(close);
        const float panel_width = std::min(size.x - 40.0f, scene_panel.z * growth);
        const float x = (size.x - panel_width) * 0.5f, inner = panel_width - 60.0f, inner_x = x + 30.0f;
        const float top = scene_panel.y;
        const glm::vec4 mark{size.x * 0.5f - scene_mark.z * 0.5f, scene_mark.y, scene_mark.z, scene_mark.w};
        const float body_top = mark.y + mark.w + 8.0f, body_bottom = scene_body.y + scene_body.w;
        const float link_lines = growth * scene_body.z > inner ? 2.0f : 1.0f;
        const float link_h = 24.0f * growth * link_lines;
        const glm::vec4 body{inner_x, body_top, inner, body_bottom - body_top};
        const glm::vec4 privacy{inner_x, body_bottom - link_h, inner, link_h};
        const float control_h = std::max(scene_yes.w, reach);
        const float control_w = std::min(inner, scene_yes.z * growth);
        const float control_x = (size.x - control_w) * 0.5f;
        const glm::vec4 yes{control_x, std::max(scene_yes.y, below(privacy, control_h)), control_w, control_h};
        const glm::vec4 no{control_x, std::max(yes.y + control_h + 20.0f, below(yes, control_h)), control_w, control_h};
        const float panel_h = std::max(scene_panel.w, no.y + control_h + 28.0f - top);
        put(mainPanel, {x, top, panel_width, panel_h});
        put(titulo, {inner_x, scene_title.y, inner, scene_title.w});
        put(emblem, mark);
        put(mainText, body);
        put(mainText2, {inner_x, body_bottom, inner, 24.0f * growth});
        put(link, privacy);
        put(yesPanel, yes);
        put(noPanel, no);
        put(close, {x + panel_width - 64.0f, scene_close.y, scene_close.z, scene_close.w});
        return;
    }
    if (size.y <= size.x) {
        // Held sideways: the scene's layout, with the yes and no controls moved down as far as
        // their touch areas need to clear the privacy link and each other (the panel follows).
        glm::vec4 yes = rect_of(yesPanel), no = rect_of(noPanel), panel = rect_of(mainPanel);
        const glm::vec4 privacy = rect_of(link);
        yes.y = std::max(yes.y, below(privacy, yes.w));
        no.y = std::max(no.y, below(yes, no.w));
        panel.w = std::max(panel.w, no.y + no.w + 28.0f - panel.y);
        // The scene's anchor stays; only the rects of the control and its label move.
        auto move = [](rt::SceneObject* o, glm::vec4 r) {
            if (!o) return;
            if (auto* image = o->get_component<rt::Image>()) image->rect = r;
            if (auto* button = o->get_component<rt::Button>()) button->rect = r;
            for (const auto& child : o->children())
                if (auto* text = child->get_component<rt::Text>()) text->rect = r;
        };
        move(yesPanel, yes);
        move(noPanel, no);
        if (auto* image = mainPanel ? mainPanel->get_component<rt::Image>() : nullptr) image->rect = panel;
        return;
    }

    // Upright: one column in a panel as tall as it needs, in the middle of the canvas. The body
    // wraps to more lines as its type grows and its width shrinks; the link is its last lines.
    const float panel_width = std::min(900.0f, size.x - 40.0f), inner = panel_width - 60.0f;
    const float x = (size.x - panel_width) * 0.5f, inner_x = x + 30.0f;
    const float title_h = 56.0f * growth;
    const float body_h = std::max(356.0f, 165.0f * growth * growth * 840.0f / inner);
    const float link_lines = growth * 840.0f > inner ? 2.0f : 1.0f;
    const float link_h = 24.0f * growth * link_lines;
    const float control_h = std::max(64.0f, reach);
    float y = 26.0f;
    const glm::vec4 title{inner_x, y, inner, title_h};
    y += title_h + 14.0f;
    const glm::vec4 mark{size.x * 0.5f - 40.0f, y, 80.0f, 80.0f};
    y += 80.0f + 10.0f;
    const glm::vec4 body{inner_x, y, inner, body_h};
    y += body_h;
    const glm::vec4 privacy{inner_x, y - link_h, inner, link_h};
    const glm::vec4 yes{x + 50.0f, std::max(y + 20.0f, below(privacy, control_h)), panel_width - 100.0f, control_h};
    const glm::vec4 no{yes.x, std::max(yes.y + control_h + 20.0f, below(yes, control_h)), yes.z, control_h};
    const float panel_h = no.y + control_h + 28.0f;
    const float top = std::max(20.0f, (size.y - panel_h) * 0.5f);
    auto at = [top](glm::vec4 r) { return glm::vec4(r.x, r.y + top, r.z, r.w); };
    put(mainPanel, {x, top, panel_width, panel_h});
    put(titulo, at(title));
    put(emblem, at(mark));
    put(mainText, at(body));
    put(mainText2, at({inner_x, y, inner, 24.0f * growth}));
    put(link, at(privacy));
    put(yesPanel, at(yes));
    put(noPanel, at(no));
    put(close, {x + panel_width - 64.0f, top + 8.0f, 56.0f, 56.0f});
}

void GDPR::answer(int personalised) {
    rt::Preferences& prefs = engine().prefs();
    prefs.set("result_gdpr", 1);
    prefs.set("result_gdpr_sdk", personalised);
    engine().request_load("brumedal");
}

void GDPR::onYesClick() { answer(1); }

void GDPR::onNoClick() { answer(0); }

void GDPR::onCloseClick() { engine().request_load("brumedal"); }

void GDPR::onPLClick() {
    rt::Engine& e = engine();
    platform::device(e).open_url(platform::settings(e).privacy_url);
}

}  // namespace game
