/*
 * Keeps a list of handlers for each permission outcome and calls the matching list with the
 * permission's name. Handlers are shared pointers compared by identity, so a caller must keep the
 * one it added in order to remove it.
 */
#include "launch/android_permission_callback.h"

#include <algorithm>

namespace game {

PermissionHandler make_permission_handler(std::function<void(const std::string&)> fn) {
    return std::make_shared<const std::function<void(const std::string&)>>(std::move(fn));
}

void PermissionEvent::add(PermissionHandler handler) {
    if (handler) handlers_.push_back(std::move(handler));
}

void PermissionEvent::remove(const PermissionHandler& handler) {
    // Searches from the back, so of a handler added twice the later entry goes.
    auto it = std::find(handlers_.rbegin(), handlers_.rend(), handler);
    // A reverse iterator's base() is one past its element; advancing first makes it point at the
    // element itself.
    if (it != handlers_.rend()) handlers_.erase(std::next(it).base());
}

void PermissionEvent::invoke(const std::string& permission_name) const {
    const std::vector<PermissionHandler> now = handlers_;  // a handler may change the list
    for (const auto& h : now) {
        // A non-null handler can still wrap an empty function, and calling that would throw.
        if (*h) (*h)(permission_name);
    }
}

AndroidPermissionCallback::AndroidPermissionCallback(PermissionHandler granted, PermissionHandler denied,
                                                     PermissionHandler denied_and_dont_ask_again) {
    OnPermissionGrantedAction.add(std::move(granted));
    OnPermissionDeniedAction.add(std::move(denied));
    OnPermissionDeniedAndDontAskAgainAction.add(std::move(denied_and_dont_ask_again));
}

void AndroidPermissionCallback::OnPermissionGranted(const std::string& permissionName) {
    OnPermissionGrantedAction.invoke(permissionName);
}

void AndroidPermissionCallback::OnPermissionDenied(const std::string& permissionName) {
    OnPermissionDeniedAction.invoke(permissionName);
}

void AndroidPermissionCallback::OnPermissionDeniedAndDontAskAgain(const std::string& permissionName) {
    // Without handlers for this outcome, it is reported as a plain denial.
    if (!OnPermissionDeniedAndDontAskAgainAction.empty()) {
        OnPermissionDeniedAndDontAskAgainAction.invoke(permissionName);
    } else {
        OnPermissionDeniedAction.invoke(permissionName);
    }
}

}  // namespace game
