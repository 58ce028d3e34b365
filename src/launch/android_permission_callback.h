#pragma once
// `AndroidPermissionCallback`: the listener handed to the permission service with a request. The
// Android side calls one of its three operations with the permission's name once the user has
// answered; each runs the handlers of its event. A refusal with "don't ask again" runs its own
// handlers, or the plain refusal's handlers when it has none.
//
// Handlers are shared objects so that one handler can be added to many callbacks and removed
// again by identity: `make_permission_handler([](const std::string& name) { ... })`.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/permissions/permission_bridge.h"

namespace game {

using PermissionHandler = std::shared_ptr<const std::function<void(const std::string&)>>;

PermissionHandler make_permission_handler(std::function<void(const std::string&)> fn);

/// An event: handlers run in the order they were added.
class PermissionEvent {
public:
    /// Adds `handler` (a null handler is ignored). The same handler may be added twice.
    void add(PermissionHandler handler);
    /// Removes the last-added occurrence of `handler`; nothing when it is not there.
    void remove(const PermissionHandler& handler);
    bool empty() const { return handlers_.empty(); }
    /// Runs every handler with `permission_name`. Handlers added or removed while it runs take
    /// effect from the next run.
    void invoke(const std::string& permission_name) const;

private:
    std::vector<PermissionHandler> handlers_;
};

class AndroidPermissionCallback : public platform::PermissionListener {
public:
    /// Adds one handler to each event: granted, denied, denied-and-don't-ask-again (any may be null).
    AndroidPermissionCallback(PermissionHandler granted, PermissionHandler denied,
                              PermissionHandler denied_and_dont_ask_again);

    PermissionEvent OnPermissionGrantedAction;
    PermissionEvent OnPermissionDeniedAction;
    PermissionEvent OnPermissionDeniedAndDontAskAgainAction;

    void OnPermissionGranted(const std::string& permissionName) override;
    void OnPermissionDenied(const std::string& permissionName) override;
    void OnPermissionDeniedAndDontAskAgain(const std::string& permissionName) override;
};

}  // namespace game
