// The home-screen dispatch: one operation behind every home control.

#include "reading/principal.h"

namespace game {

void principal::boton(int num) {
    cierra_paneles();
    click_sound();
    num_interpretacion = num;  // for every value, also 4 to 6 and beyond
    switch (num) {
        case 0:
        case 1:
        case 2:
        case 3:
            max_cartas = cards_per_spread[num];
            start_task(recoje());
            scene().send(object(), "ensena_publi");
            break;
        case 4: go_pregunta(); break;
        case 5: go_video(); break;
        case 6: start_task(go_home()); break;
        default: break;
    }
}

}  // namespace game
