#pragma once
// The bridge to the Android side's runtime-permission service.
//
// On a phone the permission service is a class on the Android side, reached by method name
// through the engine's bridge. This header is that bridge reduced to what the permission gate
// needs: the current activity, a new instance of a class, and calls by method name with the
// arguments in order. The calls it must understand are
//
//   "IsPermissionGranted"     (activity, permission name)            -> bool
//   "RequestPermissionAsync"  (activity, list of names, listener)    -> nothing; the answer comes
//                             later through the listener, once per permission name
//
// The desktop answers them with `DesktopPermissionService`; tests use their own bridge.

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

/// The class of the Android-side permission service the gate instantiates.
inline constexpr std::string_view permission_service_class = "org.orvanthe.permissions.PermissionService";

/// The listener the Android side calls with a permission's name once the user has answered.
class PermissionListener {
public:
    virtual ~PermissionListener() = default;
    virtual void OnPermissionGranted(const std::string& permission_name) = 0;
    virtual void OnPermissionDenied(const std::string& permission_name) = 0;
    virtual void OnPermissionDeniedAndDontAskAgain(const std::string& permission_name) = 0;
};

/// An object living on the Android side, held by reference.
class BridgeObject {
public:
    explicit BridgeObject(std::string class_name) : class_name_(std::move(class_name)) {}
    virtual ~BridgeObject() = default;
    const std::string& class_name() const { return class_name_; }

private:
    std::string class_name_;
};
using BridgeRef = std::shared_ptr<BridgeObject>;

/// One argument of a bridge call: an object, a text, a list of texts or a listener.
using BridgeArgument =
    std::variant<BridgeRef, std::string, std::vector<std::string>, std::shared_ptr<PermissionListener>>;

class PermissionBridge {
public:
    virtual ~PermissionBridge() = default;

    /// True when the bridge reaches a real Android side (runtime permissions exist there only).
    virtual bool is_android() const = 0;
    /// The app's current activity, read from the player class; null when there is none.
    virtual BridgeRef current_activity() = 0;
    /// A new instance of `class_name`, made with no constructor arguments; null when unknown.
    virtual BridgeRef new_object(std::string_view class_name) = 0;
    /// Calls `method` on `target` and returns its boolean result. An unknown method, a null
    /// target or wrong arguments give false (after an error line in the log).
    virtual bool call_bool(const BridgeRef& target, std::string_view method, std::vector<BridgeArgument> args) = 0;
    /// Calls `method` on `target` for its effect. Returns at once; a bad call logs an error line.
    virtual void call(const BridgeRef& target, std::string_view method, std::vector<BridgeArgument> args) = 0;
};

/// Describes an argument list for error lines: "(object org.x.A, text, list of 2, listener)".
std::string describe_arguments(const std::vector<BridgeArgument>& args);

}  // namespace platform
