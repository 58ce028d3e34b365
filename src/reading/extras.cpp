// The menu extras outside the readings: the spell offer and its ritual, the music toggle and the
// privacy link.

#include "platform/device/device_services.h"
#include "platform/settings.h"
#include "reading/principal.h"
#include "runtime/builtin/animator.h"
#include "runtime/builtin/audio_source.h"
#include "runtime/builtin/particle_effect.h"
#include "runtime/builtin/text.h"
#include "runtime/engine/engine.h"

namespace game {
namespace {

constexpr double ritual_seconds = 10.0;
// Both offsets lie inside the 15 entries the schema demands of each menu table, so go_pregunta and
// go_error index without a bound test.
constexpr int offer_entry = 13;
constexpr int error_entry = 14;

}  // namespace

void principal::go_pregunta() {
    // With a language outside the three tables the text stays; the panel and the clip change.
    if (const std::vector<std::string>* t = menu_for(idioma))
        boton_text[8]->object().get_component<rt::Text>()->text = (*t)[offer_entry];
    // No other panel is closed here; boton has already run cierra_paneles when the offer comes
    // from the home screen.
    panel_video->object().set_active(true);
    figure()->cross_fade("idle");
}

void principal::go_error() {
    if (const std::vector<std::string>* t = menu_for(idioma))
        boton_text[8]->object().get_component<rt::Text>()->text = (*t)[error_entry];
    panel_video->object().set_active(true);
    figure()->cross_fade("pensando");
}

void principal::go_video() {
    // The flag is static, inherited from table_flags, so it isn't tied to this instance; hechizo
    // clears it when the ritual begins.
    muestro_video = true;
    scene().send(object(), "ensena_video");
}

rt::Task principal::hechizo() {
    muestro_video = false;
    figure()->cross_fade("rezando");
    auto* effect = fx->object().get_component<rt::ParticleEffect>();
    effect->play();
    co_await rt::wait_seconds(ritual_seconds);

    effect->stop();
    // The fan is started, not awaited, so "pide_publi" goes out without waiting for the layout to
    // finish.
    start_task(go_home());
    scene().send(object(), "pide_publi");
}

void principal::gomusica() {
    rt::AudioSource* music = music_source();
    if (musica) {
        engine().prefs().set("musica", 0);
        musica = false;
        music->stop();
        set_horn_alpha(0.3f);
    } else {
        engine().prefs().set("musica", 1);
        musica = true;
        music->play();
        set_horn_alpha(0.7f);
        // Only switching on clicks. That matches click_sound, which stays silent while musica is
        // false.
        if (sonido) sonido->play();
    }
}

void principal::privacidad() {
    const std::string& url = platform::settings(engine()).privacy_url;
    // An empty address opens no page, but the consent scene is requested either way.
    if (!url.empty()) platform::device(engine()).open_url(url);
    engine().request_load("GDPR");
}

}  // namespace game
