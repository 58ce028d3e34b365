/*
 * Sends a permission request as soon as the component awakes and asks for the next scene right
 * after it, so the load does not depend on the answer. The two button messages reach the same
 * code: one repeats the request, the other runs the check that a grant also runs. The check goes
 * through the manager, and its outcome is only logged.
 */
#include "launch/android_permissions_usage_example.h"

#include "launch/android_permission_callback.h"
#include "launch/android_permissions_manager.h"
#include "runtime/core/log.h"
#include "runtime/engine/engine.h"

namespace game {
namespace {

// The two refusal handlers do nothing; they are made once and shared by every request.
const PermissionHandler& ignore_refusal() {
    static const PermissionHandler handler = make_permission_handler([](const std::string&) {});
    return handler;
}
// Being a real handler, it keeps the don't-ask-again event non-empty, so that answer does not fall
// back to the plain refusal's handlers.
const PermissionHandler& ignore_refusal_for_good() {
    static const PermissionHandler handler = make_permission_handler([](const std::string&) {});
    return handler;
}

}  // namespace

void AndroidPermissionsUsageExample::describe(rt::ComponentSchema<AndroidPermissionsUsageExample>& s) {
    s.field("escena", &AndroidPermissionsUsageExample::escena);
    s.message("OnGrantButtonPress", &AndroidPermissionsUsageExample::OnGrantButtonPress);
    s.message("OnBrowseGalleryButtonPress", &AndroidPermissionsUsageExample::OnBrowseGalleryButtonPress);
    s.check([](const AndroidPermissionsUsageExample& c, rt::CheckContext& ctx) {
        if (c.escena.empty()) ctx.issue(rt::LoadError::bad_content, "escena", "names no scene to load");
    });
}

void AndroidPermissionsUsageExample::awake() {
    OnGrantButtonPress();
    engine().request_load(escena);
}

void AndroidPermissionsUsageExample::OnGrantButtonPress() {
    auto callback = std::make_shared<AndroidPermissionCallback>(
        make_permission_handler([](const std::string&) { browse_gallery(); }), ignore_refusal(),
        ignore_refusal_for_good());
    AndroidPermissionsManager::RequestPermission(STORAGE_PERMISSION, std::move(callback));
}

void AndroidPermissionsUsageExample::OnBrowseGalleryButtonPress() { browse_gallery(); }

bool AndroidPermissionsUsageExample::CheckPermissions() {
    // With no bridge set this is also false, so the result is true here although
    // `IsPermissionGranted` itself would return false.
    if (AndroidPermissionsManager::on_android())
        return AndroidPermissionsManager::IsPermissionGranted(STORAGE_PERMISSION);
    return true;
}

void AndroidPermissionsUsageExample::browse_gallery() {
    if (CheckPermissions()) {
        rt::log("Browsing Gallery...");
    } else {
        rt::log_warning("Missing permission to browse device gallery, please grant the permission first");
    }
}

}  // namespace game
