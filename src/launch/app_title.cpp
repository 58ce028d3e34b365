/*
 * Chooses between two scene-settable names once, on awake, and writes the choice into the text
 * component beside it.
 */
#include "launch/app_title.h"

#include "platform/device/device_services.h"
#include "runtime/builtin/text.h"
#include "runtime/engine/engine.h"

namespace game {

void app_title::describe(rt::ComponentSchema<app_title>& s) {
    s.field("spanish_title", &app_title::spanish_title);
    s.field("title", &app_title::title);
}

void app_title::awake() {
    auto* text = object().get_component<rt::Text>();
    if (!text) return;
    // Only the exact code "es" matches; "es-ES" would give `title`.
    text->text = platform::device(engine()).system_language() == "es" ? spanish_title : title;
}

}  // namespace game
