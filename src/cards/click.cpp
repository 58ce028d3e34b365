/*
 * Passes a tap on as a scene message with its number, as long as the table's shared flag allows
 * taps. The scene check reports a relay with no receiver or message name.
 */
#include "cards/click.h"

#include "cards/table_flags.h"

namespace game {

void click::describe(rt::ComponentSchema<click>& s) {
    s.field("object", &click::object);
    s.field("num", &click::num);
    s.field("funcion", &click::funcion);
    s.check([](const click& c, rt::CheckContext& ctx) {
        if (!c.object) ctx.issue(rt::LoadError::dangling_reference, "object", "no receiver set");
        if (c.funcion.empty()) ctx.issue(rt::LoadError::bad_content, "funcion", "no message name set");
    });
}

bool click::takes_taps() const { return table_flags::clicable && object; }

void click::on_tap() {
    // Tested again here, so a direct call obeys the same rule.
    if (!table_flags::clicable || !object) return;
    scene().send(*object, funcion, num);
}

}  // namespace game
