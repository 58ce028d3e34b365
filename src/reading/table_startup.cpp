// The table's start-up, the home fan, the panel reset, the shuffle and the per-frame keys.

#include <cmath>
#include <utility>

#include "cards/carta.h"
#include "platform/device/device_services.h"
#include "reading/principal.h"
#include "runtime/builtin/animator.h"
#include "runtime/builtin/audio_source.h"
#include "runtime/engine/engine.h"

namespace game {
namespace {

// Height of the home fan's first card, and the step between fan cards in deck order.
constexpr float fan_height = 0.9214f;
constexpr float fan_step = 0.00001f;
constexpr float degrees_per_radian = 57.29578f;

}  // namespace

void principal::update() {
    rt::Input& input = engine().input();
    // The back key arrives as escape; it quits in every phase, also while tasks run.
    if (input.key_down("escape")) platform::device(engine()).quit();
    if (input.key_down("a")) platform::device(engine()).request_screen_capture("Screenshot.png");
}

void principal::start() { start_task(start_up()); }

rt::Task principal::start_up() {
    muestro_video = false;
    platform::device(engine()).set_screen_sleep(false);
    trapo = false;
    cierra_paneles();
    papiro->object().set_active(false);
    for (int i = deck_size - 1; i >= 0; --i) card(static_cast<std::size_t>(i)).num2 = i;
    baraja();
    idiomas();
    ncarta = 0;
    clicable = false;
    // The cards' own start has already mapped their faces (they come before the table in the
    // scene), so the sheet card can copy the face of card `carta_actual` now.
    info_carta(ncarta);

    rt::Transform& top = cartas[0]->transform();
    mipos = top.position();
    mirot = top.local_euler();
    float h = 0.0f;
    for (int i = deck_size - 1; i >= 0; --i) {
        cartas[static_cast<std::size_t>(i)]->transform().set_position(mipos + glm::vec3(0.0f, h, 0.0f));
        h += layer_height;
    }

    musica = false;
    rt::Preferences& prefs = engine().prefs();
    if (prefs.get("primera", 0) == 0) {
        prefs.set("primera", 1);
        prefs.set("musica", 1);
    }
    if (prefs.get("musica", 0) == 1) {
        musica = true;
        if (auto* music = music_source()) music->play();
        set_horn_alpha(0.7f);
    } else {
        set_horn_alpha(0.3f);
    }
    co_await rt::wait_seconds(1.0);

    start_task(go_home());
    co_await rt::wait_seconds(2.0);

    scene().send(object(), "Init");
}

void principal::go_home2() { start_task(go_home()); }

rt::Task principal::go_home() {
    if (trapo) co_return;
    papiro->object().set_active(false);
    trapo = true;
    figure()->cross_fade("2manos");
    co_await rt::next_frame();

    cierra_paneles();
    co_await rt::wait_seconds(0.3);

    for (int i = 0; i < deck_size; ++i) {
        float fi = static_cast<float>(i);
        angulo = division * fi + rota;
        glm::vec3 position(distancia * std::cos(angulo) + static_cast<float>(centrox), fan_height + fi * fan_step,
                           centroz + distancia * std::sin(angulo));
        glm::quat rotation = rt::euler_to_quat({90.0f, 0.0f, angulo * degrees_per_radian + 90.0f});
        card(static_cast<std::size_t>(i)).ubica(position, rotation);
        co_await rt::wait_seconds(0.02);
    }
    co_await rt::wait_seconds(0.3);

    panel_home->object().set_active(true);
    figure()->cross_fade("idle");
    trapo = false;
}

void principal::cierra_paneles() {
    panel_cruz->object().set_active(false);
    panel_pregunta->object().set_active(false);
    panel_home->object().set_active(false);
    panel_video->object().set_active(false);
}

void principal::baraja() {
    rt::Random& random = engine().random();
    for (int n = 0; n < 1000; ++n) {
        int a = random.range(0, deck_size);
        int b = random.range(0, deck_size);
        std::swap(cartas[static_cast<std::size_t>(a)], cartas[static_cast<std::size_t>(b)]);
    }
}

}  // namespace game
