/*
 * Registers the card and tap relay components under the names given here as strings.
 */
#include "cards/room.h"

#include "cards/carta.h"
#include "cards/click.h"
#include "platform/room_context.h"

namespace game::cards {

void install(platform::RoomContext& context) {
    context.engine.registry().add<carta>("carta");
    context.engine.registry().add<click>("click");
}

}  // namespace game::cards
