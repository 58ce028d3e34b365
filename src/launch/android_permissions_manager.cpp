/*
 * Holds one bridge pointer and two lazily filled references, the activity and the service, as
 * static state. Queries and requests fetch both references through the getters and pass them to
 * the bridge along with a method name. `use_bridge` has to come first: until then a query answers
 * false and a request is dropped.
 */
#include "launch/android_permissions_manager.h"

#include "launch/android_permission_callback.h"

namespace game {

platform::PermissionBridge* AndroidPermissionsManager::bridge_ = nullptr;
platform::BridgeRef AndroidPermissionsManager::m_Activity;
platform::BridgeRef AndroidPermissionsManager::m_PermissionService;

void AndroidPermissionsManager::use_bridge(platform::PermissionBridge* bridge) {
    bridge_ = bridge;
    m_Activity.reset();
    m_PermissionService.reset();
}

bool AndroidPermissionsManager::on_android() { return bridge_ && bridge_->is_android(); }

platform::BridgeRef AndroidPermissionsManager::GetActivity() {
    // The bridge is asked only while the cached reference is empty, so an empty result is asked
    // for again on the next call.
    if (!m_Activity && bridge_) m_Activity = bridge_->current_activity();
    return m_Activity;
}

platform::BridgeRef AndroidPermissionsManager::GetPermissionsService() {
    if (!m_PermissionService && bridge_) m_PermissionService = bridge_->new_object(platform::permission_service_class);
    return m_PermissionService;
}

bool AndroidPermissionsManager::IsPermissionGranted(const std::string& permissionName) {
    if (!bridge_) return false;
    return bridge_->call_bool(GetPermissionsService(), "IsPermissionGranted", {GetActivity(), permissionName});
}

void AndroidPermissionsManager::RequestPermission(const std::string& permissionName,
                                                  std::shared_ptr<AndroidPermissionCallback> callback) {
    // The spelled-out vector type selects the list overload; passing the plain string would call
    // this function again.
    RequestPermission(std::vector<std::string>{permissionName}, std::move(callback));
}

void AndroidPermissionsManager::RequestPermission(std::vector<std::string> permissionNames,
                                                  std::shared_ptr<AndroidPermissionCallback> callback) {
    if (!bridge_) return;
    // Ownership goes on to the bridge call; this class keeps no reference.
    std::shared_ptr<platform::PermissionListener> listener = std::move(callback);
    bridge_->call(GetPermissionsService(), "RequestPermissionAsync",
                  {GetActivity(), std::move(permissionNames), std::move(listener)});
}

}  // namespace game
