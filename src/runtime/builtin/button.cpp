/*
 * Gates presses on the button's state, then counts them and runs the binding.
 */
#include "runtime/builtin/button.h"

namespace rt {

void Button::describe(ComponentSchema<Button>& s) {
    s.field("rect", &Button::rect);
    s.field("on_press", &Button::on_press);
    s.field("interactable", &Button::interactable);
    s.field("keys", &Button::keys);
}

bool Button::can_press() const { return interactable && object().active_in_hierarchy(); }

bool Button::press() {
    if (!can_press()) return false;
    // Counted before the call, so a dump made inside the binding already includes this press.
    ++presses_;
    on_press.invoke();
    return true;
}

void Button::dump_state(nlohmann::json& out) const {
    out["hovered"] = hovered;
    out["held"] = held;
    out["presses"] = presses_;
}

}  // namespace rt
