#pragma once
// Shared set-up of the launch room's tests: a headless engine on the real assets with the launch
// room installed (as the app does it), a device whose language a test chooses and that records
// the pages it was asked to open, and a local HTTP server as the consent host.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "launch/android_permissions_manager.h"
#include "launch/loading.h"
#include "launch/room.h"
#include "platform/device/device_services.h"
#include "platform/room_context.h"
#include "platform/settings.h"
#include "support/http_test_server.h"
#include "support/test_engine.h"

namespace launch_test {

class FakeDevice : public platform::DeviceServices {
public:
    std::string language = "en";
    std::vector<std::string> opened;

    std::string system_language() const override { return language; }
    std::string ui_culture() const override { return language; }
    std::string long_date_now() const override { return ""; }
    void open_url(const std::string& url) override { opened.push_back(url); }
    void quit() override {}
    void set_screen_sleep(bool) override {}
    void request_screen_capture(const std::string&) override {}
};

/// Client limits short enough for time-out cases.
inline platform::http::Options quick_http() {
    platform::http::Options o;
    o.connect_timeout_ms = 500;
    o.total_timeout_ms = 500;
    o.max_body_bytes = 4096;
    return o;
}

inline std::string region_body(const std::string& value) { return R"({"is_request_in_eea_or_unknown":)" + value + "}"; }

class LaunchTest : public testing::Test {
protected:
    LaunchTest() : context_{app(), platform::Settings::defaults(test::assets_dir()), true, {}, {}} {
        app().services().provide<platform::DeviceServices>(&device_);
        app().services().provide<platform::Settings>(&context_.settings);
        game::launch::install(context_);
        // Every test starts a fresh "process run" against its own server.
        game::loading::forget_answer();
        game::loading::configure(server_.host(), quick_http());
    }
    ~LaunchTest() override {
        game::loading::forget_answer();
        game::loading::configure("");
        game::AndroidPermissionsManager::use_bridge(nullptr);  // the installed one dies with us
    }

    rt::Engine& app() { return engine_.engine(); }
    std::string scene_name() { return engine_.scene().name(); }

    FakeDevice device_;
    test::HttpTestServer server_;
    test::TestEngine engine_;
    platform::RoomContext context_;
};

}  // namespace launch_test
