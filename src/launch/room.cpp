/*
 * Prepares an engine for the launch room: it registers the room's component types by name, then
 * creates one desktop permission service and gives that same object to both the engine's services
 * and `AndroidPermissionsManager`.
 */
#include "launch/room.h"

#include <memory>

#include "launch/android_permissions_manager.h"
#include "launch/android_permissions_usage_example.h"
#include "launch/app_title.h"
#include "launch/brumedal.h"
#include "launch/carga.h"
#include "launch/gdpr.h"
#include "launch/loading.h"
#include "platform/permissions/desktop_permission_service.h"
#include "platform/room_context.h"

namespace game::launch {

void install(platform::RoomContext& context) {
    rt::ComponentRegistry& registry = context.engine.registry();
    registry.add<loading>("loading");
    registry.add<GDPR>("GDPR");
    registry.add<brumedal>("brumedal");
    registry.add<carga>("carga");
    registry.add<AndroidPermissionsUsageExample>("AndroidPermissionsUsageExample");
    registry.add<app_title>("app_title");

    // The desktop answers the permission gate's bridge calls itself.
    auto permissions = std::make_shared<platform::DesktopPermissionService>(context.engine.main_thread());
    context.engine.services().provide<platform::PermissionBridge>(permissions.get());
    AndroidPermissionsManager::use_bridge(permissions.get());
    // The two calls above were handed a bare pointer, so this shared reference is what keeps the
    // service alive after `install` returns.
    context.keep_alive.push_back(permissions);
}

}  // namespace game::launch
