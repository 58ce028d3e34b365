/*
 * Stands in for the phone's permission service by matching each bridge call against the two it
 * knows: service target, method name, argument count and argument types. A match is answered with
 * yes, at once for the query and through the main-thread queue for the request. Anything else
 * falls through to one error line that describes the call.
 */
#include "platform/permissions/desktop_permission_service.h"

#include "runtime/core/log.h"
#include "runtime/engine/main_thread_queue.h"

namespace platform {
namespace {

constexpr std::string_view activity_class = "org.orvanthe.player.Activity";

// False for an argument of another type and for a null reference, so callers need no check of
// their own.
bool is_object_of(const BridgeArgument& a, std::string_view class_name) {
    auto* o = std::get_if<BridgeRef>(&a);
    return o && *o && (*o)->class_name() == class_name;
}

bool is_service(const BridgeRef& target) { return target && target->class_name() == permission_service_class; }

// Accepts a null target, which is one of the bad calls it reports.
void log_bad_call(const BridgeRef& target, std::string_view method, const std::vector<BridgeArgument>& args) {
    std::string on = target ? target->class_name() : std::string("null");
    rt::log_error("permission bridge: no method " + std::string(method) + describe_arguments(args) + " on " + on);
}

}  // namespace

DesktopPermissionService::DesktopPermissionService(rt::MainThreadQueue& main_thread)
    : main_thread_(&main_thread), activity_(std::make_shared<BridgeObject>(std::string(activity_class))) {}

BridgeRef DesktopPermissionService::current_activity() { return activity_; }

BridgeRef DesktopPermissionService::new_object(std::string_view class_name) {
    if (class_name != permission_service_class) {
        rt::log_error("permission bridge: no class " + std::string(class_name));
        return nullptr;
    }
    return std::make_shared<BridgeObject>(std::string(class_name));
}

bool DesktopPermissionService::call_bool(const BridgeRef& target, std::string_view method,
                                         std::vector<BridgeArgument> args) {
    // The argument count is tested before args[0] and args[1] are read; the order of these
    // conditions matters.
    if (is_service(target) && method == "IsPermissionGranted" && args.size() == 2 &&
        is_object_of(args[0], activity_class) && std::holds_alternative<std::string>(args[1])) {
        return true;
    }
    log_bad_call(target, method, args);
    return false;
}

void DesktopPermissionService::call(const BridgeRef& target, std::string_view method,
                                    std::vector<BridgeArgument> args) {
    if (is_service(target) && method == "RequestPermissionAsync" && args.size() == 3 &&
        is_object_of(args[0], activity_class) && std::holds_alternative<std::vector<std::string>>(args[1])) {
        auto* listener = std::get_if<std::shared_ptr<PermissionListener>>(&args[2]);
        // A null listener falls through to the error line, and its names are not recorded as
        // requested.
        if (listener && *listener) {
            auto names = std::get<std::vector<std::string>>(args[1]);
            // Recorded before `names` is moved into the queued answer, which would leave nothing
            // to copy. Repeated names are kept.
            requested_.insert(requested_.end(), names.begin(), names.end());
            // The listener is kept alive by the queued answer, whatever happens to its maker.
            main_thread_->post([names = std::move(names), l = *listener] {
                for (const auto& name : names) l->OnPermissionGranted(name);
            });
            return;
        }
    }
    log_bad_call(target, method, args);
}

}  // namespace platform
