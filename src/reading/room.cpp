/*
 * Registers two component types with the engine under fixed string names, and hands over the table
 * backdrop's builder function without calling it.
 */
#include "reading/room.h"

#include "platform/room_context.h"
#include "reading/principal.h"
#include "reading/sheet_layout.h"
#include "reading/table_backdrop.h"

namespace game::reading {

void install(platform::RoomContext& context) {
    context.engine.registry().add<principal>("principal");
    context.engine.registry().add<SheetLayout>("sheet_layout");
    context.engine.backdrops().add("table_room", build_table_backdrop);
}

}  // namespace game::reading
