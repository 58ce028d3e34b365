#include "platform/device/device_services.h"

#include "runtime/core/log.h"
#include "runtime/engine/engine.h"

namespace platform {
namespace {

// Stands in when no device was provided (a bare test engine): English, no date, nothing opens.
class QuietDevice : public DeviceServices {
public:
    std::string system_language() const override { return {}; }
    std::string ui_culture() const override { return "en"; }
    std::string long_date_now() const override { return {}; }
    void open_url(const std::string& url) override { rt::log("[device] open " + rt::escape_for_log(url)); }
    void quit() override {}
    void set_screen_sleep(bool) override {}
    void request_screen_capture(const std::string& file_name) override {
        rt::log("[device] screen capture \"" + rt::escape_for_log(file_name) + "\" requested");
    }
};

}  // namespace

void DeviceServices::copy_text(const std::string& text) { rt::log("[device] copy to the clipboard:\n" + text); }

DeviceServices& device(rt::Engine& engine) {
    if (auto* d = engine.services().find<DeviceServices>()) return *d;
    static QuietDevice quiet;
    return quiet;
}

}  // namespace platform
