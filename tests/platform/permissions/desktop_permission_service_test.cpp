/*
 * Drives the desktop permission service through calls that name an object, a method and an
 * argument list, and checks what reaches a listener. Answers to a request travel through a
 * main-thread queue, so a test sees them once it has run that queue itself. Calls with a wrong
 * object, method name or argument list give false, null or no answer, and each leaves an error in
 * the log.
 */
#include "platform/permissions/desktop_permission_service.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/core/log.h"
#include "runtime/engine/main_thread_queue.h"

namespace {

using platform::BridgeArgument;
using platform::BridgeRef;

// Puts the three callbacks into one list with a different prefix for each, so a single comparison
// checks the kind of answer, the name and the order.
struct RecordingListener : platform::PermissionListener {
    std::vector<std::string> answers;
    void OnPermissionGranted(const std::string& n) override { answers.push_back("granted " + n); }
    void OnPermissionDenied(const std::string& n) override { answers.push_back("denied " + n); }
    void OnPermissionDeniedAndDontAskAgain(const std::string& n) override { answers.push_back("never " + n); }
};

class DesktopPermissions : public testing::Test {
protected:
    // The order of these members matters: they are initialised as declared, service_ takes the
    // queue, and both references below come from service_.
    rt::MainThreadQueue queue_;
    platform::DesktopPermissionService service_{queue_};
    BridgeRef activity_ = service_.current_activity();
    BridgeRef permissions_ = service_.new_object(platform::permission_service_class);
};

TEST_F(DesktopPermissions, GrantsLaterOnTheMainThreadNotDuringTheRequest) {
    auto listener = std::make_shared<RecordingListener>();
    service_.call(permissions_, "RequestPermissionAsync",
                  {activity_, std::vector<std::string>{"android.permission.INTERNET", "android.permission.CAMERA"},
                   std::shared_ptr<platform::PermissionListener>(listener)});
    // The request has returned but its answers are still waiting in queue_; run() below delivers
    // them, in the order the names were asked for.
    EXPECT_TRUE(listener->answers.empty());
    queue_.run();
    EXPECT_EQ(listener->answers,
              (std::vector<std::string>{"granted android.permission.INTERNET", "granted android.permission.CAMERA"}));
    EXPECT_EQ(service_.requested().size(), 2u);
}

TEST_F(DesktopPermissions, HoldsEveryPermission) {
    ASSERT_NE(permissions_, nullptr);
    EXPECT_EQ(service_.current_activity(), activity_);  // one activity for the run
    EXPECT_TRUE(service_.call_bool(permissions_, "IsPermissionGranted", {activity_, std::string("any.permission")}));
}

TEST_F(DesktopPermissions, RefusesCallsItDoesNotKnow) {
    rt::LogCapture log;
    auto listener = std::make_shared<RecordingListener>();
    std::shared_ptr<platform::PermissionListener> as_listener = listener;
    struct Bad {
        const char* method;
        std::vector<BridgeArgument> args;
    };
    const std::vector<Bad> bad_bool = {
        {"IsPermissionGranted", {std::string("name"), activity_}},  // arguments swapped
        {"IsPermissionGranted", {activity_}},                       // one missing
        {"HasPermission", {activity_, std::string("name")}},        // no such method
    };
    for (const auto& b : bad_bool) EXPECT_FALSE(service_.call_bool(permissions_, b.method, b.args)) << b.method;
    EXPECT_FALSE(service_.call_bool(nullptr, "IsPermissionGranted", {activity_, std::string("name")}));
    service_.call(permissions_, "RequestPermissionAsync", {activity_, std::string("not a list"), as_listener});
    service_.call(activity_, "RequestPermissionAsync", {activity_, std::vector<std::string>{"x"}, as_listener});
    EXPECT_EQ(service_.new_object("org.example.Other"), nullptr);
    // Run the queue before looking at the listener, or an answer posted by a refused call would
    // sit there unnoticed.
    queue_.run();
    EXPECT_TRUE(listener->answers.empty());
    // One error for each refused call: three from bad_bool, one for the null object, two for
    // RequestPermissionAsync and one for the unknown class.
    EXPECT_EQ(log.lines().size(), 7u);
    for (const auto& line : log.lines()) EXPECT_EQ(line.level, rt::LogLevel::error);
}

}  // namespace
