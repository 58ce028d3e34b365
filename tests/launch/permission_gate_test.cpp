/*
 * Checks the path of a permission request from the gate component through the permission manager
 * to a platform bridge, and the way back through a listener to the handlers. The callback is first
 * tried alone, then the gate runs on the desktop bridge, which grants by itself a little later,
 * and on a fake Android bridge that parks each request until the test answers it. The manager
 * keeps the current bridge and the objects made from it in shared state, so a test sets its own
 * bridge before anything asks for a permission.
 */
#include "launch/android_permission_callback.h"
#include "launch/android_permissions_manager.h"
#include "launch/android_permissions_usage_example.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "launch_fixture.h"
#include "platform/permissions/desktop_permission_service.h"

namespace {

using game::AndroidPermissionCallback;
using game::AndroidPermissionsManager;
using game::make_permission_handler;
using launch_test::LaunchTest;
using platform::BridgeArgument;
using platform::BridgeRef;

// ---- The callback's events -------------------------------------------------------------------

struct Calls {
    // What the handlers were told, as "tag name", in the order they ran.
    std::vector<std::string> seen;
    // Makes a new handler on each call, so two with the same tag are still different handlers. The
    // handler holds a pointer to this object, which must outlive the callback it is given to.
    game::PermissionHandler handler(const std::string& tag) {
        return make_permission_handler([this, tag](const std::string& name) { seen.push_back(tag + " " + name); });
    }
};

TEST(AndroidPermissionCallback, EachAnswerRunsItsOwnHandlers) {
    Calls calls;
    AndroidPermissionCallback cb(calls.handler("granted"), calls.handler("denied"), calls.handler("never"));
    cb.OnPermissionGranted("p");
    cb.OnPermissionDenied("p");
    cb.OnPermissionDeniedAndDontAskAgain("p");
    EXPECT_EQ(calls.seen, (std::vector<std::string>{"granted p", "denied p", "never p"}));
}

TEST(AndroidPermissionCallback, DontAskAgainFallsBackToTheDeniedHandlers) {
    Calls calls;
    // Null means no handler for that event, which is how the missing "never" handler leads to the
    // denied one.
    AndroidPermissionCallback cb(nullptr, calls.handler("denied"), nullptr);
    cb.OnPermissionDeniedAndDontAskAgain("p");
    cb.OnPermissionGranted("p");  // no handler: nothing
    EXPECT_EQ(calls.seen, (std::vector<std::string>{"denied p"}));
}

TEST(AndroidPermissionCallback, HandlersAreAddedAndRemovedByIdentity) {
    Calls calls;
    // Kept in variables because remove looks for the very same handler, not for one that does the
    // same.
    auto extra = calls.handler("extra");
    auto never = calls.handler("never");
    AndroidPermissionCallback cb(calls.handler("granted"), calls.handler("denied"), never);
    // The list grows from granted to granted, extra, extra. The first remove takes one extra away,
    // the second finds no match, and the event then runs granted and extra once each.
    cb.OnPermissionGrantedAction.add(extra);
    cb.OnPermissionGrantedAction.add(extra);
    cb.OnPermissionGrantedAction.remove(extra);                   // one of the two goes
    cb.OnPermissionGrantedAction.remove(calls.handler("extra"));  // an equal-looking one is another handler
    cb.OnPermissionGranted("p");
    EXPECT_EQ(calls.seen, (std::vector<std::string>{"granted p", "extra p"}));

    calls.seen.clear();
    cb.OnPermissionDeniedAndDontAskAgainAction.remove(never);  // now it falls back
    cb.OnPermissionDeniedAndDontAskAgain("p");
    EXPECT_EQ(calls.seen, (std::vector<std::string>{"denied p"}));
}

// ---- The gate on the desktop -------------------------------------------------------------------

TEST_F(LaunchTest, DesktopGateRequestsLoadsItsSceneAndLogsTheGrantLater) {
    game::loading::configure("");  // the next scene's router then goes to the consent screen
    engine_.load("permission");
    // The request is out, the grant not yet in: it arrives from the main-thread queue.
    EXPECT_EQ(engine_.log().count("Browsing Gallery..."), 0);
    // This one frame both delivers the queued grant and carries out the scene change, so the line
    // is logged although the gate's scene is being left.
    engine_.frames(1);
    EXPECT_EQ(engine_.log().count("Browsing Gallery..."), 1);
    EXPECT_EQ(scene_name(), "launch");
    auto* desktop = app().services().find<platform::PermissionBridge>();
    ASSERT_NE(desktop, nullptr);
    // The cast is unchecked and relies on the installed bridge being the desktop service.
    EXPECT_EQ(static_cast<platform::DesktopPermissionService*>(desktop)->requested(),
              std::vector<std::string>{"android.permission.INTERNET"});
    EXPECT_TRUE(game::AndroidPermissionsUsageExample::CheckPermissions());
}

// ---- The gate against an Android side that answers when the test says ---------------------------

class FakeAndroid : public platform::PermissionBridge {
public:
    // What the permission query returns. It is separate from the listener's answer, so a grant can
    // be reported while the permission is not held.
    bool held = false;
    int activities_read = 0;
    int services_made = 0;
    std::vector<std::string> calls;  // "Method(args)"
    // Requests in order of arrival, each with its permission names and its listener. The shared
    // pointer keeps the listener alive after the scene that asked is gone.
    std::vector<std::pair<std::vector<std::string>, std::shared_ptr<platform::PermissionListener>>> pending;

    bool is_android() const override { return true; }
    BridgeRef current_activity() override {
        ++activities_read;
        return std::make_shared<platform::BridgeObject>("activity");
    }
    BridgeRef new_object(std::string_view class_name) override {
        ++services_made;
        return std::make_shared<platform::BridgeObject>(std::string(class_name));
    }
    // Gives the same result for any method; the recorded line tells which one was called.
    bool call_bool(const BridgeRef& target, std::string_view method, std::vector<BridgeArgument> args) override {
        record(target, method, args);
        return held;
    }
    // Records the request and parks it without answering. The names must be argument 1 and the
    // listener argument 2; another layout makes at or std::get throw and the test fail.
    void call(const BridgeRef& target, std::string_view method, std::vector<BridgeArgument> args) override {
        record(target, method, args);
        pending.emplace_back(std::get<std::vector<std::string>>(args.at(1)),
                             std::get<std::shared_ptr<platform::PermissionListener>>(args.at(2)));
    }

private:
    // Builds lines such as "Class.Method(described arguments) name". Argument 1 is a text for a
    // query and a list for a request; of a list only the first name is added, and the list must
    // not be empty.
    void record(const BridgeRef& target, std::string_view method, const std::vector<BridgeArgument>& args) {
        std::string line = target->class_name() + "." + std::string(method) + platform::describe_arguments(args);
        if (args.size() >= 2) {
            if (auto* s = std::get_if<std::string>(&args[1])) line += " " + *s;
            if (auto* l = std::get_if<std::vector<std::string>>(&args[1])) line += " " + l->at(0);
        }
        calls.push_back(line);
    }
};

// Selects which of the listener's three methods the test calls.
enum class Answer { granted, denied, never };

struct AndroidCase {
    const char* name;
    Answer answer;
    bool held;
    const char* line;  // the one log line expected, "" for none
};
void PrintTo(const AndroidCase& c, std::ostream* os) { *os << c.name; }

// Puts the fake in place of the bridge that the base fixture installed; the base constructor runs
// first, so this setting is the one that lasts.
class AndroidGate : public LaunchTest, public testing::WithParamInterface<AndroidCase> {
protected:
    AndroidGate() { AndroidPermissionsManager::use_bridge(&android_); }
    FakeAndroid android_;
};

// Loads a scene whose gate names "brumedal" as the next one, lets it move on, and only then
// answers the parked request. The handlers must therefore work without the gate object or its
// scene.
TEST_P(AndroidGate, MovesOnAtOnceAndReactsOnlyToAGrant) {
    const AndroidCase& c = GetParam();
    android_.held = c.held;
    engine_.load_text(R"({"objects": [{"name": "gate", "components": [
                          {"type": "AndroidPermissionsUsageExample", "escena": "brumedal"}]}]})",
                      "gate");
    // The request goes out while the scene loads, before any frame. Asserted because the entry is
    // read again below.
    ASSERT_EQ(android_.pending.size(), 1u);
    EXPECT_EQ(android_.calls.at(0),
              std::string(platform::permission_service_class) +
                  ".RequestPermissionAsync(object activity, list of 1, listener) android.permission.INTERNET");
    engine_.frames(1);
    EXPECT_EQ(scene_name(), "brumedal");  // it did not wait for the answer

    // The answer arrives after the gate and its scene are gone.
    engine_.log().clear();
    // A reference into the parked list, which goes on owning the listener during the call.
    auto& [names, listener] = android_.pending[0];
    switch (c.answer) {
        case Answer::granted: listener->OnPermissionGranted(names[0]); break;
        case Answer::denied: listener->OnPermissionDenied(names[0]); break;
        case Answer::never: listener->OnPermissionDeniedAndDontAskAgain(names[0]); break;
    }
    const auto lines = engine_.log().texts();
    // Looks at the first character, so "" selects the branch that expects silence.
    if (*c.line) {
        EXPECT_EQ(lines, std::vector<std::string>{c.line});
        // The last call is a query: a reported grant is checked against the service before the
        // gallery line is logged.
        EXPECT_EQ(android_.calls.back(), std::string(platform::permission_service_class) +
                                             ".IsPermissionGranted(object activity, text) android.permission.INTERNET");
    } else {
        EXPECT_TRUE(lines.empty());
        EXPECT_EQ(android_.calls.size(), 1u);  // a refusal does not even ask
    }
}

// The first two rows send the same grant and differ only in what the query returns, which turns
// the gallery line into the warning. Neither kind of refusal logs anything.
INSTANTIATE_TEST_SUITE_P(
    Answers, AndroidGate,
    testing::Values(AndroidCase{"GrantedAndHeld", Answer::granted, true, "Browsing Gallery..."},
                    AndroidCase{
                        "GrantedButNotHeld", Answer::granted, false,
                        "warning: Missing permission to browse device gallery, please grant the permission first"},
                    AndroidCase{"Denied", Answer::denied, false, ""},
                    AndroidCase{"DeniedForGood", Answer::never, false, ""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(LaunchTest, PermissionManagerMakesTheActivityAndServiceOnce) {
    FakeAndroid android;
    AndroidPermissionsManager::use_bridge(&android);
    AndroidPermissionsManager::RequestPermission("a", nullptr);
    // Several names travel in one request, and a null callback is accepted for a list as for a
    // single name.
    AndroidPermissionsManager::RequestPermission(std::vector<std::string>{"b", "c"}, nullptr);
    EXPECT_FALSE(AndroidPermissionsManager::IsPermissionGranted("a"));
    // Three calls went through the manager, yet each object was fetched once and then reused.
    EXPECT_EQ(android.activities_read, 1);
    EXPECT_EQ(android.services_made, 1);
    // The fake makes a new activity object at each call, so the two are equal only if the manager
    // kept the first.
    EXPECT_EQ(AndroidPermissionsManager::GetActivity(), AndroidPermissionsManager::GetActivity());
    EXPECT_EQ(android.pending.at(1).first, (std::vector<std::string>{"b", "c"}));
    // Changing the bridge drops what belonged to the old one.
    FakeAndroid other;
    AndroidPermissionsManager::use_bridge(&other);
    AndroidPermissionsManager::GetPermissionsService();
    // A service still kept from the first bridge would leave this at 0.
    EXPECT_EQ(other.services_made, 1);
}

}  // namespace
