#include "launch/gdpr.h"

#include "platform/device/device_services.h"
#include "platform/settings.h"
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
