// The four spreads and the reading sequence: the walk of the chosen pile, each card brought to
// the sheet, the next action, the gestures, and the return home.

#include "cards/carta.h"
#include "reading/principal.h"
#include "reading/spread.h"
#include "runtime/builtin/animator.h"
#include "runtime/builtin/text.h"
#include "runtime/core/log.h"

namespace game {
namespace {

// The pile choice has laid the 52 cards of the other two piles from height 0 in steps of
// 0.0003; the unused cards of the chosen pile continue the stack from 52 layers up.
constexpr float first_return_height = 0.0156f;
constexpr double position_wait = 0.333;
constexpr double return_wait = 0.0333;
constexpr double approach_wait = 1.5;
constexpr double settle_wait = 0.8888;
constexpr double gesture_wait = 1.5;
constexpr int death_card = 69;

}  // namespace

rt::Task principal::cruz() { return spread_walk(10, &principal::cruz_posicion); }
rt::Task principal::amor() { return spread_walk(3, &principal::amor_posicion); }
rt::Task principal::sino() { return spread_walk(1, &principal::sino_posicion); }
rt::Task principal::dia() { return spread_walk(1, &principal::dia_posicion); }

// Walks the chosen pile, every third slot of `cartas` from `escojido` on: the first `count` cards
// go to the poses and into `cartas_cruz`, the others back onto the stack. With `escojido` 1 it
// takes slots 1, 4, 7 and so on. `cartas_cruz` and the pose list are indexed unchecked, so both
// need at least `count` entries, and `escojido` must stay within 0 to 2 to keep the last slot
// inside the deck.
rt::Task principal::spread_walk(int count, std::vector<rt::Transform*> principal::*poses) {
    int k = 0;
    float y = first_return_height;
    for (int j = 0; j < deck_size; j += 3) {
        auto i = static_cast<std::size_t>(escojido + j);
        if (k < count) {
            cartas_cruz[static_cast<std::size_t>(k)] = cartas[i];
            rt::Transform* pose = (this->*poses)[static_cast<std::size_t>(k)];
            card(i).ubica(pose->position(), pose->rotation());
            co_await rt::wait_seconds(position_wait);
        } else {
            // `y` grows only for the returned cards, so the stack has no gaps where the spread's
            // cards were taken out.
            card(i).ubica(mipos + glm::vec3(0.0f, y, 0.0f), stack_rotation());
            y += layer_height;
            co_await rt::wait_seconds(return_wait);
        }
        ++k;
    }
    co_await rt::wait_seconds(position_wait);
    // Set before the task starts, since `sig_carta` and `sig_carta2` rely on `ncarta` naming the
    // card on the sheet.
    ncarta = 0;
    start_task(interpretacion(0));
}

// Brings the card at spread position `num` to the sheet in two moves, then opens the panels about
// 2.39 seconds after it starts (1.5 + 0.8888). A bad position or an empty slot is logged and ends
// the task before it changes any state or opens a panel.
rt::Task principal::interpretacion(int num) {
    if (num < 0 || static_cast<std::size_t>(num) >= cartas_cruz.size() || !cartas_cruz[static_cast<std::size_t>(num)]) {
        rt::log_error("[principal] interpretacion: no card at spread position " + std::to_string(num));
        co_return;
    }
    figure()->cross_fade("pensando");
    rt::SceneObject* c = cartas_cruz[static_cast<std::size_t>(num)];
    carta& card_of_c = *c->get_component<carta>();
    carta_actual = card_of_c.num;
    info_carta(card_of_c.num2);
    if (texto_contador) {
        // Only a reading of several cards has a place to show; "1 / 1" would say nothing.
        texto_contador->object().get_component<rt::Text>()->text =
            max_cartas > 1 ? std::to_string(num + 1) + " / " + std::to_string(max_cartas) : std::string();
    }
    card_of_c.ubica(carta_papiro->position(), carta_papiro->rotation());
    co_await rt::wait_seconds(approach_wait);

    card_of_c.ubica(carta_papiro2->position(), carta_papiro2->rotation());
    co_await rt::wait_seconds(settle_wait);

    panel_cruz->object().set_active(true);
    papiro->object().set_active(true);
}

void principal::interpretacion2(int num) {
    if (num < 0 || num >= deck_size) {
        rt::log_error("[principal] interpretacion2: no deck slot " + std::to_string(num));
        return;
    }
    carta_actual = card(static_cast<std::size_t>(num)).num2;
    info_carta(num);
}

// Sends the card just read to its pose in the spread's second list, then hands on to `sig_carta2`.
// A reading number outside the four leaves `rest` null: the card gets no new pose, but the
// sequence still goes on.
void principal::sig_carta() {
    click_sound();
    panel_cruz->object().set_active(false);
    papiro->object().set_active(false);
    const std::vector<rt::Transform*>* rest = nullptr;
    switch (static_cast<Spread>(num_interpretacion)) {
        case Spread::cross: rest = &cruz_posicion2; break;
        case Spread::love: rest = &amor_posicion2; break;
        case Spread::yes_no: rest = &sino_posicion2; break;
        case Spread::day: rest = &dia_posicion2; break;
        default: break;
    }
    auto k = static_cast<std::size_t>(ncarta);
    if (rest && ncarta >= 0 && k < rest->size() && k < cartas_cruz.size() && cartas_cruz[k]) {
        rt::Transform* pose = (*rest)[k];
        cartas_cruz[k]->get_component<carta>()->ubica(pose->position(), pose->rotation());
    }
    start_task(sig_carta2());
}

rt::Task principal::sig_carta2() {
    // The death card's own gesture replaces the yes/no answer, so at most one gesture plays per
    // card. A `respuesta` other than these three plays nothing, yet the wait of 1.5 seconds still
    // runs.
    if (static_cast<Spread>(num_interpretacion) == Spread::yes_no && carta_actual != death_card) {
        if (respuesta == "1") {
            figure()->play("YES_parado");
        } else if (respuesta == "0") {
            figure()->play("NO_parado");
        } else if (respuesta == "-1") {
            figure()->play("nose");
        }
        co_await rt::wait_seconds(gesture_wait);
    }
    if (carta_actual == death_card) {
        figure()->play("muerte");
        co_await rt::wait_seconds(gesture_wait);
    }
    co_await rt::wait_seconds(settle_wait);

    // With `max_cartas` 3, `ncarta` 0 and 1 lead on to positions 1 and 2; from 2 it becomes 3 and
    // the reading ends.
    ++ncarta;
    if (ncarta < max_cartas) {
        start_task(interpretacion(ncarta));
    } else {
        start_task(go_home());
        scene().send(object(), "ensena_publi");
        reading_ended.invoke();
    }
}

}  // namespace game
