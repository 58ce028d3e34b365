#pragma once
// The permission service of the desktop: it answers the bridge calls of the permission gate the
// way a phone that already holds every permission would. A desktop program has no runtime
// permissions, so "IsPermissionGranted" is true and "RequestPermissionAsync" grants each name it
// is given. The grant is not delivered during the call: it is posted to the engine's main-thread
// queue and reaches the listener in the queue phase of a later frame, as an answer from the
// Android side would.

#include <string>
#include <string_view>
#include <vector>

#include "platform/permissions/permission_bridge.h"

namespace rt {
class MainThreadQueue;
}

namespace platform {

class DesktopPermissionService : public PermissionBridge {
public:
    /// Answers go through `main_thread`, which must outlive the answers still queued.
    explicit DesktopPermissionService(rt::MainThreadQueue& main_thread);

    bool is_android() const override { return false; }
    /// The same activity object on every call.
    BridgeRef current_activity() override;
    /// Knows one class: `permission_service_class`.
    BridgeRef new_object(std::string_view class_name) override;
    bool call_bool(const BridgeRef& target, std::string_view method, std::vector<BridgeArgument> args) override;
    void call(const BridgeRef& target, std::string_view method, std::vector<BridgeArgument> args) override;

    /// Every permission name requested so far, in order (for the runner and tests).
    const std::vector<std::string>& requested() const { return requested_; }

private:
    rt::MainThreadQueue* main_thread_;
    BridgeRef activity_;
    std::vector<std::string> requested_;
};

}  // namespace platform
