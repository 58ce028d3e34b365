/*
 * Serves canned HTTP replies on a loopback port so that client code can be tested without a
 * network. One background thread accepts connections and handles them one at a time, while the
 * test thread sets replies and reads the recorded request lines; a mutex guards what both sides
 * touch. Each poll also watches a wake pipe, which is how the destructor interrupts an idle or
 * waiting server.
 */
#include "support/http_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace test {
namespace {

std::string reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 302: return "Found";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

void send_all(int fd, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        // send may take only part of the data, hence the loop; MSG_NOSIGNAL turns a write to a
        // closed connection into an error instead of a SIGPIPE that would end the test process.
        ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;  // the client went away (as it does when it aborts a long body)
        sent += static_cast<std::size_t>(n);
    }
}

int bound_socket(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket");
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port, so parallel test runs do not collide; getsockname
    // below reads the choice back.
    addr.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        throw std::runtime_error("bind");
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

}  // namespace

HttpTestServer::HttpTestServer() {
    listener_ = bound_socket(port_);
    if (::listen(listener_, 8) != 0 || ::pipe(wake_) != 0) throw std::runtime_error("listen");
    // The thread starts last because serve uses the listener and the pipe at once.
    thread_ = std::thread([this] { serve(); });
}

HttpTestServer::~HttpTestServer() {
    char c = 0;
    (void)!::write(wake_[1], &c, 1);
    // The join must come before the closes, since the thread still polls these descriptors until
    // it sees the wake byte.
    thread_.join();
    ::close(listener_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

void HttpTestServer::reply_with(HttpReply reply) {
    std::lock_guard lock(mutex_);
    reply_ = std::move(reply);
}

void HttpTestServer::reply_at(std::string target, HttpReply reply) {
    std::lock_guard lock(mutex_);
    replies_at_.emplace_back(std::move(target), std::move(reply));
}

std::string HttpTestServer::host() const { return "http://127.0.0.1:" + std::to_string(port_); }

int HttpTestServer::request_count() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(requests_.size());
}

std::vector<std::string> HttpTestServer::request_lines() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

// The port was bound but never listened on, so a connection to it is refused as long as nothing
// else takes it.
int HttpTestServer::refused_port() {
    int port = 0;
    ::close(bound_socket(port));
    return port;
}

void HttpTestServer::serve() {
    for (;;) {
        pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        // The wake byte is never read, so the pipe stays readable and a stop noticed inside handle
        // is seen again here.
        if (fds[1].revents) return;
        if (fds[0].revents & POLLIN) {
            int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0) {
                handle(connection);
                ::close(connection);
            }
        }
    }
}

void HttpTestServer::handle(int connection) {
    // Read the request head; the client sends no body with a GET.
    std::string head;
    // The blank line may arrive split across reads, so the whole head is searched each time.
    while (head.find("\r\n\r\n") == std::string::npos) {
        pollfd fds[2] = {{connection, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 || fds[1].revents) return;
        char buf[4096];
        ssize_t n = ::recv(connection, buf, sizeof buf, 0);
        if (n <= 0) return;
        head.append(buf, static_cast<std::size_t>(n));
    }
    HttpReply reply;
    {
        std::lock_guard lock(mutex_);
        const std::string line = head.substr(0, head.find("\r\n"));
        // Recorded before any reply goes out, so silent and delayed requests count too.
        requests_.push_back(line);
        // Copied under the lock, so the waits and sends below do not block the test thread.
        reply = reply_;
        // "GET /target HTTP/1.1": the target is the second word.
        const std::size_t a = line.find(' ') + 1, b = line.find(' ', a);
        // For "GET /a HTTP/1.1", a is 4 and b is 6, giving "/a"; the match is exact, query
        // included.
        const std::string target = line.substr(a, b == std::string::npos ? std::string::npos : b - a);
        // There is no break, so the last reply added for a target wins.
        for (const auto& [t, r] : replies_at_)
            if (t == target) reply = r;
    }
    if (reply.silent) {
        // Hold the connection until the client gives up or the server stops.
        for (;;) {
            pollfd fds[2] = {{connection, POLLIN, 0}, {wake_[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0 || fds[1].revents) return;
            char buf[512];
            if (::recv(connection, buf, sizeof buf, 0) <= 0) return;
        }
    }
    if (reply.delay_ms > 0) {
        pollfd wake{wake_[0], POLLIN, 0};
        // A timeout returns 0 and means the delay has run out.
        if (::poll(&wake, 1, reply.delay_ms) != 0) return;  // the server is stopping
    }
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) + "\r\n";
    out += "Content-Type: application/json\r\nConnection: close\r\n";
    // Without a length, the client learns where the body ends from the connection closing.
    if (reply.send_length) out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    for (const auto& [name, value] : reply.headers) out += name + ": " + value + "\r\n";
    out += "\r\n";
    send_all(connection, out);
    send_all(connection, reply.body);
    ::shutdown(connection, SHUT_WR);
}

}  // namespace test
