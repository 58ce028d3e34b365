#pragma once
// A tiny HTTP server for tests, on 127.0.0.1 at a free port, answering every request with the
// reply it was last given. It runs on its own thread and takes one connection at a time, which
// is all a blocking client needs. It can also stay silent (read the request, never answer) so a
// client's time-out can be seen, and send a body without a length (ended by closing).

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace test {

struct HttpReply {
    int status = 200;
    std::string body;
    /// Sends a Content-Length header; false ends the body by closing the connection instead.
    bool send_length = true;
    /// Reads the request and never answers (the connection stays open until the client leaves).
    bool silent = false;
    /// Waits this long after the request before answering: a slow server, connected at once.
    int delay_ms = 0;
    /// Extra header lines ("Location", "https://...").
    std::vector<std::pair<std::string, std::string>> headers;
};

/// A reply with that status and body (and its length).
inline HttpReply answer(int status, std::string body) {
    HttpReply r;
    r.status = status;
    r.body = std::move(body);
    return r;
}
/// A body with no length announced, ended by closing the connection.
inline HttpReply answer_until_close(int status, std::string body) {
    HttpReply r = answer(status, std::move(body));
    r.send_length = false;
    return r;
}
/// A "302 Found" to `location`.
inline HttpReply redirect_to(std::string location) {
    HttpReply r = answer(302, "");
    r.headers.emplace_back("Location", std::move(location));
    return r;
}
/// No answer at all.
inline HttpReply silence() {
    HttpReply r;
    r.silent = true;
    return r;
}

class HttpTestServer {
public:
    HttpTestServer();
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;  // owns a socket and a thread
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    /// The reply for every request from now on (default: 200 with an empty body).
    void reply_with(HttpReply reply);
    /// The reply for requests of one target ("/b"), ahead of the general one.
    void reply_at(std::string target, HttpReply reply);

    int port() const { return port_; }
    /// "http://127.0.0.1:PORT", a consent host as the settings take it.
    std::string host() const;
    /// Requests read so far.
    int request_count() const;
    /// Their request lines ("GET /getconfig/pubvendors HTTP/1.1"), in order.
    std::vector<std::string> request_lines() const;

    /// A port on 127.0.0.1 with nothing listening (bound once, then released).
    static int refused_port();

private:
    void serve();
    void handle(int connection);

    int listener_ = -1;
    int wake_[2] = {-1, -1};  // a pipe: writing to it stops the thread
    int port_ = 0;
    mutable std::mutex mutex_;
    HttpReply reply_;
    std::vector<std::pair<std::string, HttpReply>> replies_at_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

}  // namespace test
