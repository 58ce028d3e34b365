#pragma once
// `AndroidPermissionsManager`: a static wrapper over the Android-side permission service, reached
// through the permission bridge. The activity and one service instance are made on first use and
// kept for the process run.
//
// The bridge is the platform's (the desktop service in this app); the room's `install` hands it
// over with `use_bridge`. Without a bridge no permission is held and requests go nowhere.

#include <memory>
#include <string>
#include <vector>

#include "platform/permissions/permission_bridge.h"

namespace game {

class AndroidPermissionCallback;

class AndroidPermissionsManager {
public:
    AndroidPermissionsManager() = delete;  // a static class

    /// Makes `bridge` the one used from now on (it must outlive its use) and drops the cached
    /// activity and service, which belonged to the previous bridge.
    static void use_bridge(platform::PermissionBridge* bridge);
    /// True when the bridge reaches a real Android side.
    static bool on_android();

    /// The current activity, read once from the bridge; null without a bridge.
    static platform::BridgeRef GetActivity();
    /// The permission service instance, made once with no constructor arguments.
    static platform::BridgeRef GetPermissionsService();

    /// The service's "IsPermissionGranted" with (activity, name).
    static bool IsPermissionGranted(const std::string& permissionName);
    /// Requests one permission: the name in a one-element list.
    static void RequestPermission(const std::string& permissionName,
                                  std::shared_ptr<AndroidPermissionCallback> callback);
    /// The service's "RequestPermissionAsync" with (activity, names, callback). Returns at once;
    /// the answer reaches `callback` later, from the main-thread queue.
    static void RequestPermission(std::vector<std::string> permissionNames,
                                  std::shared_ptr<AndroidPermissionCallback> callback);

private:
    static platform::PermissionBridge* bridge_;
    static platform::BridgeRef m_Activity;
    static platform::BridgeRef m_PermissionService;
};

}  // namespace game
