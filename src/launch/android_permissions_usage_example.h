#pragma once
// `AndroidPermissionsUsageExample`: the start-up permission gate. The moment it is created (in
// `awake`, before the scene's start events) it requests "android.permission.INTERNET" and loads
// the scene named `escena` without waiting for the answer. A grant logs whether the permission is
// held; a refusal does nothing.
//
// The answer may arrive after the gate's scene is gone, so the grant reaction holds nothing of
// this component: it is a static function, and the callback keeps no pointer to the gate.

#include <string>

#include "runtime/schema/component_schema.h"

namespace game {

class AndroidPermissionsUsageExample : public rt::Component {
public:
    static void describe(rt::ComponentSchema<AndroidPermissionsUsageExample>& s);

    static constexpr const char* STORAGE_PERMISSION = "android.permission.INTERNET";

    std::string escena;  // the scene loaded after the request

    void awake() override;

    /// Requests `STORAGE_PERMISSION`; the grant runs the gallery check.
    void OnGrantButtonPress();
    /// Logs "Browsing Gallery..." when the permission is held, else a warning.
    void OnBrowseGalleryButtonPress();

    /// On Android, whether the permission is held; on every other platform, true.
    static bool CheckPermissions();

private:
    static void browse_gallery();
};

}  // namespace game
