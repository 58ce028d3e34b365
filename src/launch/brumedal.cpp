/*
 * Reads the local position, replaces y with one random draw and writes the whole vector back.
 */
#include "launch/brumedal.h"

#include "runtime/engine/engine.h"

namespace game {

void brumedal::describe(rt::ComponentSchema<brumedal>& /*s*/) {}

void brumedal::start() {
    glm::vec3 p = transform().local_position();
    p.y = static_cast<float>(engine().random().range(-25, -105));
    transform().set_local_position(p);
}

}  // namespace game
