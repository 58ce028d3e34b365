#include "reading/room.h"

#include "platform/room_context.h"
#include "reading/principal.h"
#include "reading/table_backdrop.h"

namespace game::reading {

void install(platform::RoomContext& context) {
    context.engine.registry().add<principal>("principal");
    context.engine.backdrops().add("table_room", build_table_backdrop);
}

}  // namespace game::reading
