#pragma once
// A small HTTP client: one blocking GET of a text body, over libcurl.
//
// What it guarantees, whatever the peer does: the connection attempt and the whole transfer are
// bounded in time (libcurl itself has no total limit and may wait minutes for a connect), the
// body is capped in size while it arrives (libcurl's own size limit does not apply to a body sent
// without a length), only http: and https: are spoken, a redirect may not leave those schemes nor
// step down from https: to http:, and a status of 400 or more is a failure. Certificates are
// verified as libcurl does by default.
//
//     platform::http::HttpClient client;                  // default limits
//     platform::http::Response r = client.get("https://example.org/x");
//     if (r.ok) use(r.body);
//
// Not thread-safe: one client serves one thread at a time (each `get` blocks that thread).
//
// In the browser build a blocking request is impossible: there `get` fails at once and
// `fetch_text` goes through the browser's fetch, answering later from the event loop.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace platform::http {

struct Options {
    /// Longest wait for the connection (name lookup, TCP and TLS handshakes), in milliseconds.
    long connect_timeout_ms = 3000;
    /// Longest time for the whole transfer, connection included, in milliseconds.
    long total_timeout_ms = 5000;
    /// Largest body accepted; a longer one fails the request as soon as it passes the cap.
    std::size_t max_body_bytes = 256 * 1024;
    /// Redirects followed at most (0: a redirect answer is returned as it is).
    long max_redirects = 3;
};

/// Why a request failed.
enum class Failure {
    none,
    bad_address,  // not an http:/https: address, or white space/control characters in it; not sent
    no_client,    // libcurl could not make a handle
    connect,      // name lookup or connection failed (refused, unreachable...)
    timeout,      // the connect or the total time-out passed
    http_status,  // the status was 400 or more
    too_large,    // the body passed `max_body_bytes`
    transfer,     // anything else: a broken connection, a refused redirect, bad TLS...
};

struct Response {
    /// True when a complete body arrived with a status below 400.
    bool ok = false;
    Failure failure = Failure::none;
    /// The last HTTP status seen, or 0 when none arrived.
    long status = 0;
    /// The body as received (may be partial on failure; not to be trusted unless `ok`).
    std::string body;
    /// Why the request failed ("" when ok); for logs and tests, never shown to the user.
    std::string error;
};

class HttpClient {
public:
    explicit HttpClient(Options options = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;  // owns one libcurl handle
    HttpClient& operator=(const HttpClient&) = delete;

    /// Downloads `url` with a GET, blocking until the body is complete or a limit is hit.
    /// Addresses other than http: and https: (or with white space or control characters) fail
    /// without a request.
    Response get(const std::string& url);

    const Options& options() const { return options_; }

private:
    Options options_;
    void* handle_;  // CURL*, kept out of the header
};

/// Downloads `url` with a GET and hands the response to `done`, exactly once, on the calling
/// (main) thread. The desktop blocks in `HttpClient::get` and calls `done` before returning; the
/// browser answers from its event loop after this returns. There a cross-origin refusal, a lost
/// connection and a time-out all arrive as failures, like any other.
void fetch_text(const std::string& url, Options options, std::function<void(Response)> done);

/// Why `url` is not fetched ("" when it is an http: or https: address free of white space and
/// control characters). Such an address fails with `Failure::bad_address` and sends nothing.
std::string address_problem(std::string_view url);

/// The schemes a redirect from the address `url` (one `address_problem` accepts) may lead to, as
/// libcurl lists them: "https" from an https: address (never down to plain http), else
/// "http,https".
std::string redirect_schemes(std::string_view url);

/// True when `host` is a host and nothing more: an optional "http://" or "https://", a name
/// (letters, digits, "-" and ".") or a bracketed IPv6 address, an optional ":PORT" (1 to 65535)
/// and optional trailing "/". A user part ("user:pw@"), a path, a query ("?") or a fragment ("#")
/// would move a request built on it elsewhere, so they make it false.
bool is_plain_host(std::string_view host);

/// `host` + `path`, with "https://" put in front when `host` names no scheme and a trailing "/"
/// of the host dropped: ("127.0.0.1:8080", "/a") -> "https://127.0.0.1:8080/a",
/// ("http://h/", "/a") -> "http://h/a". An empty host gives "".
std::string url_at_host(std::string_view host, std::string_view path);

}  // namespace platform::http
