#include "reading/room.h"

#include "app/app_context.h"
#include "reading/principal.h"

namespace game::reading {

void install(app::AppContext& context) { context.engine.registry().add<principal>("principal"); }

}  // namespace game::reading
