// The menu extras outside the readings: the spell offer and its ritual, the music toggle and the
// privacy link.

#include "platform/ad_display.h"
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
constexpr int offer_entry = 13;
constexpr int error_entry = 14;
// How long the table waits, with no full-screen ad on screen, for the spell video it asked for.
// The offline network answers in well under this; a video that has not started by then is not
// coming (nothing filled, nothing loaded yet, or it failed to present).
constexpr double video_grace_seconds = 1.5;

}  // namespace

void principal::go_pregunta() {
    // With a language outside the three tables the text stays; the panel and the clip change.
    if (const std::vector<std::string>* t = menu_for(idioma))
        boton_text[8]->object().get_component<rt::Text>()->text = (*t)[offer_entry];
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
    muestro_video = true;
    espera_video_ = true;
    scene().send(object(), "ensena_video");
    // The ad controller reports only some of the ways a video can fail to come; whatever the
    // way, the user must not be left at an empty table.
    if (espera_video_) start_task(vigila_video());
}

void principal::sin_video() {
    // Closed ads and failed shows of every format reach this hook; only a video the user is
    // waiting for matters. A reward is granted before its ad closes, so one frame later a
    // spell has begun if one is coming.
    if (espera_video_) start_task(sin_video_next_frame());
}

rt::Task principal::sin_video_next_frame() {
    co_await rt::next_frame();
    if (!espera_video_) co_return;
    espera_video_ = false;
    go_error();
}

rt::Task principal::vigila_video() {
    const auto* ads = engine().services().find<platform::AdDisplay>();
    if (!ads) co_return;  // nothing can tell whether an ad shows; the ad hooks still report
    double quiet = 0;
    while (espera_video_) {
        const double before = engine().clock().time();
        co_await rt::next_frame();
        if (!espera_video_) co_return;
        quiet = ads->view().full_screen ? 0.0 : quiet + (engine().clock().time() - before);
        if (quiet >= video_grace_seconds) {
            espera_video_ = false;
            go_error();
        }
    }
}

rt::Task principal::hechizo() {
    muestro_video = false;
    espera_video_ = false;
    figure()->cross_fade("rezando");
    auto* effect = fx->object().get_component<rt::ParticleEffect>();
    effect->play();
    co_await rt::wait_seconds(ritual_seconds);

    effect->stop();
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
        if (sonido) sonido->play();
    }
}

void principal::privacidad() {
    const std::string& url = platform::settings(engine()).privacy_url;
    if (!url.empty()) platform::device(engine()).open_url(url);
    engine().request_load("GDPR");
}

}  // namespace game
