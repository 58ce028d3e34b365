/*
 * Runs the consent-region check and the launch scene's router against the fixture's local HTTP
 * server. The body cases show how the answer is read out of the reply text, and the failure cases
 * show that error statuses, time-outs, oversized bodies and unusable hosts all count as a consent
 * region. The router cases then combine that answer with the stored "result_gdpr" to choose the
 * next scene. The host, the limits and the remembered answer belong to loading itself, not to an
 * instance, so a test that wants a second check must call forget_answer first; the fixture does so
 * between tests.
 */
#include "launch/loading.h"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "launch_fixture.h"
#include "runtime/core/log.h"

namespace {

using game::loading;
using launch_test::LaunchTest;
using launch_test::region_body;
using test::HttpReply;

// ---- The consent-region check against a real server -------------------------------------------

struct BodyCase {
    // Becomes the last part of the test's name, so it must be unique in its suite and hold only
    // letters, digits and underscores.
    const char* name;
    std::string body;
    // The expected verdict; true also stands for replies that give no usable value.
    bool applicable;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BodyCase; without it a failing case would be printed as raw bytes.
void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.name; }

// The fixture is built anew for each parameter, so a case starts with no remembered answer and a
// request count of zero.
class ConsentRegionBody : public LaunchTest, public testing::WithParamInterface<BodyCase> {};

// The reply must be in place before the first call, because that call sends the run's one request
// and keeps what it learns.
TEST_P(ConsentRegionBody, DecidesFromTheTextAfterTheKey) {
    server_.reply_with(test::answer(200, GetParam().body));
    EXPECT_EQ(loading::IsGDPRApplicable(), GetParam().applicable);
    // Asserted rather than expected, since the next line reads the first entry of the request
    // list.
    ASSERT_EQ(server_.request_count(), 1);
    EXPECT_EQ(server_.request_lines()[0], "GET /getconfig/pubvendors HTTP/1.1");
}

// White space after the key, the no-break space included, is skipped, and the text that follows is
// compared case-sensitively: " \r\n\t  false" gives false, while "False" and "\"false\"" already
// differ in their first character and give true. Whatever is missing or unreadable falls on the
// true side too.
INSTANTIATE_TEST_SUITE_P(
    Bodies, ConsentRegionBody,
    testing::Values(BodyCase{"FalseRightAfterTheColon", region_body("false"), false},
                    BodyCase{"FalseAfterSpacesAndLineBreaks", region_body(" \r\n\t  false"), false},
                    BodyCase{"FalseAfterANoBreakSpace", region_body("\u00a0false"), false},
                    BodyCase{"FalseInALargerDocument",
                             R"({"vendors":[1,2],"is_request_in_eea_or_unknown":false,"x":"true"})", false},
                    // The value is compared as text: anything starting with the five letters counts.
                    BodyCase{"TextStartingWithFalse", region_body("falsehood"), false},
                    BodyCase{"True", region_body("true"), true}, BodyCase{"CapitalFalse", region_body("False"), true},
                    BodyCase{"QuotedFalse", region_body("\"false\""), true},
                    BodyCase{"Null", region_body("null"), true},
                    BodyCase{"NothingAfterTheKey", R"({"is_request_in_eea_or_unknown":)", true},
                    BodyCase{"OnlyWhiteSpaceAfterTheKey", "{\"is_request_in_eea_or_unknown\":  \n", true},
                    // The key text ends in its colon; a space before the colon is another text.
                    BodyCase{"SpaceBeforeTheColon", R"({"is_request_in_eea_or_unknown" :false})", true},
                    BodyCase{"KeyAbsent", R"({"vendors":[]})", true},
                    BodyCase{"ErrorPage", "<html><body>Service unavailable</body></html>", true},
                    BodyCase{"EmptyBody", "", true},
                    // Only the first occurrence of the key counts.
                    BodyCase{"FirstOccurrenceWins",
                             R"({"is_request_in_eea_or_unknown":true,"is_request_in_eea_or_unknown":false})", true}),
    [](const auto& p) { return std::string(p.param.name); });

struct FailureCase {
    const char* name;
    // A whole reply and not just a body, because the cases differ in status, in silence and in how
    // the body's end is marked.
    HttpReply reply;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class ConsentRegionFailure : public LaunchTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(ConsentRegionFailure, CountsAsAConsentRegion) {
    server_.reply_with(GetParam().reply);
    EXPECT_TRUE(loading::IsGDPRApplicable());
}

// The limits come from quick_http: the silent server outlasts the 500 ms total, and 38 bytes of
// JSON plus 8192 spaces make 8230 bytes against a cap of 4096. The value stands at the very start
// of the long bodies, so a client that kept a cut-off body would wrongly find "false".
INSTANTIATE_TEST_SUITE_P(Failures, ConsentRegionFailure,
                         testing::Values(
                             // Each body would say "not a consent region" if it were read.
                             FailureCase{"ServerError", test::answer(500, region_body("false"))},
                             FailureCase{"NotFound", test::answer(404, region_body("false"))},
                             FailureCase{"SilentPastTheTimeOut", test::silence()},
                             FailureCase{"BodyOverTheCap",
                                         test::answer(200, region_body("false") + std::string(8192, ' '))},
                             FailureCase{"BodyOverTheCapWithoutLength",
                                         test::answer_until_close(200, region_body("false") + std::string(8192, ' '))}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(LaunchTest, ConsentCheckWithARefusedConnectionCountsAsAConsentRegion) {
    // No answer has been asked for yet in this test, so replacing the fixture's host is enough and
    // nothing needs forgetting.
    loading::configure("http://127.0.0.1:" + std::to_string(test::HttpTestServer::refused_port()),
                       launch_test::quick_http());
    EXPECT_TRUE(loading::IsGDPRApplicable());
}

TEST_F(LaunchTest, ConsentCheckWithoutAHostSendsNothingAndCountsAsAConsentRegion) {
    // The server stands ready to say "false", so a request that slipped out would change the
    // verdict as well as the count.
    server_.reply_with(test::answer(200, region_body("false")));
    loading::configure("");
    EXPECT_EQ(loading::EU_QUERY_URL(), "");
    EXPECT_TRUE(loading::IsGDPRApplicable());
    EXPECT_EQ(server_.request_count(), 0);
}

// A host setting that holds more than a scheme, a name and a port is refused with one log line
// and nothing is sent; the refusal counts as a failed check.
TEST_F(LaunchTest, ConsentHostWithMoreThanANameAndPortIsRefused) {
    server_.reply_with(test::answer(200, region_body("false")));
    const std::string name_and_port = "127.0.0.1:" + std::to_string(server_.port());
    // Each addition would alter what the fixed path means once it is appended; after "/?q=", for
    // instance, the path would become part of the query. The last entry carries a line break that
    // could start a log line of its own.
    for (const std::string& host :
         {server_.host() + "?", server_.host() + "/?q=", server_.host() + "#x", server_.host() + "/elsewhere",
          "http://user:pw@" + name_and_port, server_.host() + "\r\nerror: forged"}) {
        // A new capture for each host, so the count of one line below covers this host alone.
        rt::LogCapture log;
        // Without this the answer kept from the previous host would be returned, the new host
        // would not be looked at and the log would stay empty.
        loading::forget_answer();
        loading::configure(host, launch_test::quick_http());
        EXPECT_TRUE(loading::IsGDPRApplicable()) << host;
        ASSERT_EQ(log.lines().size(), 1u) << host;
        EXPECT_TRUE(log.contains("refused consent host")) << host;
        // The refused host is quoted in the message, so its line breaks must not reach the log as
        // they are.
        EXPECT_EQ(log.texts()[0].find_first_of("\r\n"), std::string::npos) << log.texts()[0];
    }
    // Counts over all six hosts, since the server lives as long as the test.
    EXPECT_EQ(server_.request_count(), 0);
    loading::forget_answer();
    loading::configure(server_.host() + "/", launch_test::quick_http());  // a trailing slash is still a host
    // Failures give true, so a false here shows that the request really reached the server and its
    // body was read.
    EXPECT_FALSE(loading::IsGDPRApplicable());
}

TEST_F(LaunchTest, ConsentCheckUsesHttpsWhenTheHostNamesNoScheme) {
    server_.reply_with(test::answer(200, region_body("false")));
    const std::string at = "127.0.0.1:" + std::to_string(server_.port());
    loading::configure(at, launch_test::quick_http());
    EXPECT_EQ(loading::EU_QUERY_URL(), "https://" + at + "/getconfig/pubvendors");
    // The plain-HTTP server cannot answer a TLS handshake, so the check fails (and never reads
    // the "false" it would have served over plain HTTP).
    EXPECT_TRUE(loading::IsGDPRApplicable());
    // A TLS client opens with handshake bytes, not with a request line, so the server has no HTTP
    // request to count.
    EXPECT_EQ(server_.request_count(), 0);
}

TEST_F(LaunchTest, ConsentCheckAsksOncePerRunAndKeepsTheFirstAnswer) {
    server_.reply_with(test::answer(200, region_body("false")));
    EXPECT_FALSE(loading::IsGDPRApplicable());
    // The changed reply makes a second request visible: it would turn the answer to true.
    server_.reply_with(test::answer(200, region_body("true")));
    EXPECT_FALSE(loading::IsGDPRApplicable());
    // The answer outlives scenes too.
    engine_.load("brumedal");
    EXPECT_FALSE(loading::IsGDPRApplicable());
    EXPECT_EQ(server_.request_count(), 1);
}

TEST_F(LaunchTest, ConsentCheckKeepsAFailedAnswerForTheRunToo) {
    server_.reply_with(test::answer(500, ""));
    EXPECT_TRUE(loading::IsGDPRApplicable());
    // The server has recovered and would now say "false", yet the failure is not retried.
    server_.reply_with(test::answer(200, region_body("false")));
    EXPECT_TRUE(loading::IsGDPRApplicable());
    EXPECT_EQ(server_.request_count(), 1);
}

// ---- The router ------------------------------------------------------------------------------

struct RouteCase {
    const char* name;
    int stored_answer;   // "result_gdpr"; -1 leaves it unset
    std::string region;  // the value the server gives for the key
    const char* next_scene;
    // Zero where the stored answer decides alone, otherwise one.
    int requests;
};
void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.name; }

class LaunchRouter : public LaunchTest, public testing::WithParamInterface<RouteCase> {};

// Sets the stored answer and the server's reply first, because the router reads both while the
// scene is being loaded. The request is therefore counted before any frame runs, and the single
// frame that follows carries out the scene change.
TEST_P(LaunchRouter, OpensTheRightSceneAtStart) {
    const RouteCase& c = GetParam();
    if (c.stored_answer >= 0) app().prefs().set("result_gdpr", c.stored_answer);
    server_.reply_with(test::answer(200, region_body(c.region)));
    engine_.load("launch");
    EXPECT_EQ(server_.request_count(), c.requests);  // the check runs when the scene starts
    EXPECT_EQ(scene_name(), "launch");               // the load waits for the end of the frame
    engine_.frames(1);
    EXPECT_EQ(scene_name(), c.next_scene);
    EXPECT_EQ(server_.request_count(), c.requests);
}

// In the last two rows the server would say "true" and send the player to "GDPR", so arriving at
// "brumedal" with no request shows that the stored 1 or 7 decided. A stored 0 behaves like the
// unset key and leads to one request.
INSTANTIATE_TEST_SUITE_P(Routes, LaunchRouter,
                         testing::Values(RouteCase{"UnansweredInAConsentRegion", -1, "true", "GDPR", 1},
                                         RouteCase{"UnansweredOutsideAConsentRegion", -1, "false", "brumedal", 1},
                                         RouteCase{"StoredZeroCountsAsUnanswered", 0, "true", "GDPR", 1},
                                         RouteCase{"AnsweredSkipsTheCheck", 1, "true", "brumedal", 0},
                                         RouteCase{"AnyNonZeroAnswerSkipsTheCheck", 7, "true", "brumedal", 0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(LaunchTest, RouterWithNoHostShowsTheConsentScreen) {
    // With "result_gdpr" unset the router has to ask, and a check without a host counts as a
    // consent region.
    loading::configure("");
    engine_.load("launch");
    engine_.frames(1);
    EXPECT_EQ(scene_name(), "GDPR");
}

}  // namespace
