// The home-screen dispatch: one operation behind every home control.

#include "reading/principal.h"
#include "reading/spread.h"

namespace game {

void principal::boton(int num) {
    cierra_paneles();
    click_sound();
    num_interpretacion = num;  // for every value, also 4 to 6 and beyond
    switch (static_cast<HomeButton>(num)) {
        case HomeButton::cross:
        case HomeButton::love:
        case HomeButton::yes_no:
        case HomeButton::day:
            max_cartas = cards_per_spread[num];
            start_task(recoje());
            scene().send(object(), "ensena_publi");
            break;
        case HomeButton::spell_offer: go_pregunta(); break;
        case HomeButton::watch_video: go_video(); break;
        case HomeButton::back_home: start_task(go_home()); break;
        default: break;
    }
}

}  // namespace game
