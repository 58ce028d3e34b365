// Dealing: gather the deck, deal three piles, restack the two piles the user did not choose.

#include "cards/carta.h"
#include "reading/principal.h"
#include "reading/spread.h"
#include "runtime/builtin/animator.h"
#include "runtime/core/log.h"

namespace game {
namespace {

constexpr double card_wait_seconds = 0.02;

}  // namespace

rt::Task principal::recoje() {
    figure()->cross_fade("2manos");
    float h = 0.0f;
    for (int i = 0; i < deck_size; ++i) {
        card(static_cast<std::size_t>(i)).ubica(mipos + glm::vec3(0.0f, h, 0.0f), stack_rotation());
        co_await rt::wait_seconds(card_wait_seconds);
        h += layer_height;
    }
    baraja();
    co_await rt::next_frame();
    start_task(montos3());
    figure()->cross_fade("rezando");
}

rt::Task principal::montos3() {
    float h = 0.0f;
    for (int i = 0; i < deck_size; i += 3) {
        for (int p = 0; p < 3; ++p) {
            glm::vec3 pile = montos[static_cast<std::size_t>(p)]->position();
            card(static_cast<std::size_t>(i + p)).ubica(pile + glm::vec3(0.0f, h, 0.0f), stack_rotation());
            co_await rt::wait_seconds(card_wait_seconds);
        }
        h += layer_height;
    }
    clicable = true;
    co_await rt::wait_seconds(0.2);
    // Taps count from the 78th card on, so a quick tap may already have chosen a pile during
    // these 0.2 s; its restack has closed the piles, and opening the prompt now would leave it
    // over the whole reading.
    if (clicable) mensaje();
}

rt::Task principal::escoje(int num) {
    if (num < 0 || num > 2) {
        // Only the three piles send this; any other number would leave no pile to read.
        rt::log_error("[principal] escoje: no pile " + std::to_string(num));
        co_return;
    }
    click_sound();
    cierra_paneles();
    escojido = num;
    clicable = false;
    float h = 0.0f;
    figure()->cross_fade("2manos");
    for (int i = 0; i < deck_size; i += 3) {
        for (int k = i; k < i + 3; ++k) {
            if (k % 3 == num) continue;  // the chosen pile stays where it was dealt
            card(static_cast<std::size_t>(k)).ubica(mipos + glm::vec3(0.0f, h, 0.0f), stack_rotation());
            h += layer_height;
            co_await rt::wait_seconds(card_wait_seconds);
        }
    }
    co_await rt::wait_seconds(0.2);

    figure()->cross_fade("idle_mesa");
    switch (static_cast<Spread>(num_interpretacion)) {
        case Spread::cross: start_task(cruz()); break;
        case Spread::love: start_task(amor()); break;
        case Spread::yes_no: start_task(sino()); break;
        case Spread::day: start_task(dia()); break;
        default: break;
    }
}

}  // namespace game
