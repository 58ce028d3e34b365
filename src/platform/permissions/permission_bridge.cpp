/*
 * Turns a bridge call's arguments into a short text for error lines, giving kinds, class names and
 * list sizes but not the texts themselves.
 */
#include "platform/permissions/permission_bridge.h"

namespace platform {

std::string describe_arguments(const std::vector<BridgeArgument>& args) {
    std::string out = "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) out += ", ";
        const BridgeArgument& a = args[i];
        if (auto* o = std::get_if<BridgeRef>(&a)) {
            out += *o ? "object " + (*o)->class_name() : std::string("null object");
        } else if (std::holds_alternative<std::string>(a)) {
            out += "text";
        } else if (auto* list = std::get_if<std::vector<std::string>>(&a)) {
            out += "list of " + std::to_string(list->size());
        } else {
            // Reached only for the fourth alternative; another type added to BridgeArgument needs
            // its own branch above, or std::get throws.
            out += std::get<std::shared_ptr<PermissionListener>>(a) ? "listener" : "null listener";
        }
    }
    return out + ")";
}

}  // namespace platform
