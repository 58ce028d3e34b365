/*
 * Sends requests through an HTTP client to a test server and checks what comes back. A typical
 * case scripts the server's reply first, builds a client from the short limits of quick(), calls
 * get() once or twice, and reads the result's ok flag, failure kind, status and body. Where it
 * matters what went over the wire, the server's own request count is checked too, so a refusal or
 * a redirect is proved from both ends. The helpers that choose redirect schemes, build a URL from
 * a host and judge a host text are tested from tables, without a server.
 */
#include "platform/http/http_client.h"

#include <chrono>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "support/http_test_server.h"

namespace {

using platform::http::Failure;
using platform::http::HttpClient;
using platform::http::Options;
using test::HttpReply;
using test::HttpTestServer;

// Short limits so the time-out cases stay quick.
Options quick() {
    // max_redirects keeps its default here; the endless-loop case reads it back from these options
    // instead of repeating the number.
    Options o;
    o.connect_timeout_ms = 500;
    o.total_timeout_ms = 500;
    // The body-size table is built around this cap: 1024 bytes must pass and 1025 must not, so the
    // two change together.
    o.max_body_bytes = 1024;
    return o;
}

TEST(HttpClient, GetsTheBodyOfAnOkAnswer) {
    HttpTestServer server;
    server.reply_with(test::answer(200, R"({"a": 1})"));
    HttpClient client(quick());
    auto r = client.get(server.host() + "/getconfig/pubvendors");
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.failure, Failure::none);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, R"({"a": 1})");
    // Stops the case here when no request arrived, since the next line reads element 0.
    ASSERT_EQ(server.request_count(), 1);
    EXPECT_EQ(server.request_lines()[0], "GET /getconfig/pubvendors HTTP/1.1");
}

TEST(HttpClient, OneClientServesSeveralRequests) {
    HttpTestServer server;
    HttpClient client(quick());
    // The failing request goes first, so a body or error that the client carried over would show
    // up in the second result.
    server.reply_with(test::answer(500, "first"));
    EXPECT_FALSE(client.get(server.host() + "/a").ok);
    server.reply_with(test::answer(200, "second"));
    auto r = client.get(server.host() + "/b");
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.body, "second");  // nothing of the failed request is left over
}

class HttpClientErrorStatus : public testing::TestWithParam<int> {};

TEST_P(HttpClientErrorStatus, IsAFailure) {
    HttpTestServer server;
    // The body is well-formed JSON, so nothing but the status can make this request fail.
    server.reply_with(test::answer(GetParam(), R"({"is_request_in_eea_or_unknown":false})"));
    HttpClient client(quick());
    auto r = client.get(server.host() + "/x");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure, Failure::http_status);
    // The status is still reported on failure, so a caller can tell a 404 from a 503.
    EXPECT_EQ(r.status, GetParam());
}
INSTANTIATE_TEST_SUITE_P(Statuses, HttpClientErrorStatus, testing::Values(400, 404, 500, 503));

TEST(HttpClient, ASilentServerEndsInATimeOutNotAHang) {
    HttpTestServer server;
    server.reply_with(test::silence());
    HttpClient client(quick());
    // A steady clock is not moved by changes to the system time, which could otherwise spoil the
    // measured wait.
    const auto began = std::chrono::steady_clock::now();
    auto r = client.get(server.host() + "/x");
    const auto waited = std::chrono::steady_clock::now() - began;
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure, Failure::timeout);
    // The connection itself succeeds here, so only the total time-out can end the wait. The
    // bound is loose on purpose: it tells a working limit from none, not a fast machine from a slow one.
    EXPECT_LT(waited, std::chrono::seconds(10));
}

// The connect limit bounds the connection only: a server that connects at once but answers
// later than that limit (and within the whole-request one) is waited for.
TEST(HttpClient, ASlowButConnectedServerIsNotCutOffAtTheConnectLimit) {
    HttpTestServer server;
    test::HttpReply slow = test::answer(200, "late");
    // 600 ms lies past the connect limit of 200 and within the total limit of 5000, so the answer
    // must arrive. It also lies past the total limit of 300 used by the second client below.
    slow.delay_ms = 600;
    server.reply_with(slow);
    Options o = quick();
    o.connect_timeout_ms = 200;
    o.total_timeout_ms = 5000;
    HttpClient client(o);
    auto r = client.get(server.host() + "/x");
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.body, "late");

    // The same answer later than the whole-request limit is a time-out.
    o.total_timeout_ms = 300;
    // The shorter limit goes in through a second client, while the server keeps giving the same
    // slow reply.
    HttpClient hasty(o);
    auto cut = hasty.get(server.host() + "/x");
    EXPECT_FALSE(cut.ok);
    EXPECT_EQ(cut.failure, Failure::timeout);
}

// A redirect from https may only stay on https; from http it may go either way.
TEST(HttpClient, ARedirectFromHttpsNeverStepsDownToHttp) {
    struct Case {
        const char* from;
        const char* schemes;
    };
    const Case cases[] = {{"https://h/x", "https"},
                          {"HTTPS://h/x", "https"},
                          {"hTTpS://h/x", "https"},
                          {"http://h/x", "http,https"},
                          {"HTTP://h/x", "http,https"}};
    for (const Case& c : cases) EXPECT_EQ(platform::http::redirect_schemes(c.from), c.schemes) << c.from;
}

struct BodySizeCase {
    const char* name;
    std::size_t size;
    // Chooses between a reply that announces its length and one whose end is marked only by
    // closing the connection.
    bool send_length;
    bool ok;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BodySizeCase. Without it a failing case would print the struct as raw bytes.
void PrintTo(const BodySizeCase& c, std::ostream* os) { *os << c.name; }

class HttpClientBodyCap : public testing::TestWithParam<BodySizeCase> {};

TEST_P(HttpClientBodyCap, RefusesABodyPastTheCap) {
    const BodySizeCase& c = GetParam();
    HttpTestServer server;
    const std::string body(c.size, 'x');
    server.reply_with(c.send_length ? test::answer(200, body) : test::answer_until_close(200, body));
    HttpClient client(quick());
    auto r = client.get(server.host() + "/x");
    EXPECT_EQ(r.ok, c.ok) << r.error;
    if (c.ok) {
        EXPECT_EQ(r.body.size(), c.size);
    } else {
        EXPECT_EQ(r.failure, Failure::too_large);
        // A refused body may be partly kept, but what is handed back must still fit within the
        // cap.
        EXPECT_LE(r.body.size(), quick().max_body_bytes);
    }
}
// The row names become test name suffixes, so they must be distinct and hold only letters, digits
// and underscores. The largest row, 4 << 20, is 4194304 bytes, 4096 times the cap.
INSTANTIATE_TEST_SUITE_P(Sizes, HttpClientBodyCap,
                         testing::Values(BodySizeCase{"AtTheCapWithLength", 1024, true, true},
                                         BodySizeCase{"AtTheCapUntilClose", 1024, false, true},
                                         BodySizeCase{"OverWithLength", 1025, true, false},
                                         // No length announced: only the write callback can stop it.
                                         BodySizeCase{"OverUntilClose", 1025, false, false},
                                         BodySizeCase{"FarOverUntilClose", 4 << 20, false, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(HttpClient, ARefusedConnectionIsAConnectFailure) {
    HttpClient client(quick());
    auto r = client.get("http://127.0.0.1:" + std::to_string(HttpTestServer::refused_port()) + "/x");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failure, Failure::connect);
}

TEST(HttpClient, RefusesAddressesItMustNotFetchWithoutSendingAnything) {
    HttpTestServer server;
    const std::string at = "127.0.0.1:" + std::to_string(server.port());
    // Five of the seven addresses aim at the running server, so a request sent in spite of the
    // refusal would show in the count at the end.
    const std::string bad[] = {
        "ftp://" + at + "/x",
        "file:///etc/passwd",
        at + "/x",  // no scheme
        "",
        "http://" + at + "/x\r\nX-Extra: 1",  // a second header line smuggled in
        "http://" + at + "/a b",
        "http://" + at + "/x\t",
    };
    HttpClient client(quick());
    for (const auto& url : bad) {
        auto r = client.get(url);
        EXPECT_FALSE(r.ok) << url;
        EXPECT_EQ(r.failure, Failure::bad_address) << url;
    }
    EXPECT_EQ(server.request_count(), 0);
}

TEST(HttpClient, FollowsARedirectWithinHttp) {
    HttpTestServer server;
    server.reply_at("/a", test::redirect_to("/b"));
    server.reply_at("/b", test::answer(200, "here"));
    HttpClient client(quick());
    auto r = client.get(server.host() + "/a");
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.body, "here");
    // One request for /a and one for its target /b.
    EXPECT_EQ(server.request_count(), 2);
}

TEST(HttpClient, DoesNotFollowARedirectToAnotherScheme) {
    HttpTestServer server;
    server.reply_at("/a", test::redirect_to("file:///etc/hostname"));
    HttpClient client(quick());
    auto r = client.get(server.host() + "/a");
    EXPECT_FALSE(r.ok);
    // Had the redirect been followed, the contents of a local file could have come back as the
    // body.
    EXPECT_TRUE(r.body.empty());
}

TEST(HttpClient, StopsAnEndlessRedirectLoop) {
    HttpTestServer server;
    server.reply_with(test::redirect_to("/again"));
    HttpClient client(quick());
    auto r = client.get(server.host() + "/a");
    EXPECT_FALSE(r.ok);
    // The first request plus each redirect that was followed: a limit of 3 would give 4 requests.
    EXPECT_EQ(server.request_count(), 1 + quick().max_redirects);
}

TEST(UrlAtHost, PutsHttpsInFrontOnlyWhenNoSchemeIsGiven) {
    struct Case {
        const char* host;
        const char* url;
    };
    // The colon of a port must not be taken for a scheme, a given scheme and its letter case are
    // kept, and a trailing slash does not double the one that starts the path. An empty host gives
    // an empty URL, not one with a path and no host.
    const Case cases[] = {
        {"ads.example.org", "https://ads.example.org/getconfig/pubvendors"},
        {"127.0.0.1:8080", "https://127.0.0.1:8080/getconfig/pubvendors"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/getconfig/pubvendors"},
        {"https://ads.example.org/", "https://ads.example.org/getconfig/pubvendors"},
        {"HTTP://Ads.Example.org", "HTTP://Ads.Example.org/getconfig/pubvendors"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::http::url_at_host(c.host, "/getconfig/pubvendors"), c.url) << c.host;
}

TEST(PlainHost, TakesASchemeANameAndAPortOnly) {
    for (const char* good : {"ads.example.org", "127.0.0.1:8080", "http://127.0.0.1:8080", "https://ads.example.org/",
                             "HTTP://Ads.Example.org", "http://[::1]:8080", "[2001:db8::1]", "localhost:65535"})
        EXPECT_TRUE(platform::http::is_plain_host(good)) << good;
    // Ports run from 1 to 65535, so 0, 65536 and an empty port are refused. A path, query,
    // fragment or user part is refused as well, and so are spaces, line breaks and bytes outside
    // ASCII.
    for (const char* bad : {"",          "http://",
                            "h?",        "h#x",
                            "h/path",    "http://h/getconfig?q=",
                            "user:pw@h", "http://u@h:80",
                            "h:",        "h:0",
                            "h:65536",   "h:80x",
                            "h:123456",  "ftp://h",
                            "h h",       "h\r\nX: y",
                            "[::1",      "[::1]x",
                            "[]:80",     "-h",
                            ".h",        "h\xff"})
        EXPECT_FALSE(platform::http::is_plain_host(bad)) << bad;
}

}  // namespace
