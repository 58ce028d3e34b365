#include "platform/http/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace platform::http {
namespace {

// libcurl wants one global set-up before the first handle, and it is not thread-safe itself.
void init_curl_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

// Where the body goes while it arrives. Returning fewer bytes than offered makes libcurl abort the
// transfer with a write error, which is how the cap is enforced whatever the peer announced.
struct BodySink {
    std::string* body;
    std::size_t cap;
    bool over_cap = false;
};

std::size_t write_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<BodySink*>(user);
    const std::size_t n = size * count;
    if (sink->body->size() + n > sink->cap) {
        sink->over_cap = true;
        return 0;
    }
    sink->body->append(data, n);
    return n;
}

Failure failure_of(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT: return Failure::connect;
        case CURLE_OPERATION_TIMEDOUT: return Failure::timeout;
        case CURLE_URL_MALFORMAT: return Failure::bad_address;
        default: return Failure::transfer;
    }
}

}  // namespace

HttpClient::HttpClient(Options options) : options_(options), handle_(nullptr) {
    init_curl_once();
    handle_ = curl_easy_init();
}

HttpClient::~HttpClient() {
    if (handle_) curl_easy_cleanup(static_cast<CURL*>(handle_));
}

Response HttpClient::get(const std::string& url) {
    Response r;
    auto* curl = static_cast<CURL*>(handle_);
    if (!curl) {
        r.failure = Failure::no_client;
        r.error = "the HTTP client could not be created";
        return r;
    }
    const bool is_https = starts_with_nocase(url, "https://");
    if (!is_https && !starts_with_nocase(url, "http://")) {
        r.failure = Failure::bad_address;
        r.error = "only http: and https: addresses are fetched";
        return r;
    }
    // White space and control characters have no place in an address we build; refusing them
    // keeps a setting from smuggling extra header lines or a second address into the request.
    if (std::any_of(url.begin(), url.end(), [](char c) {
            auto u = static_cast<unsigned char>(c);
            return u <= 0x20 || u == 0x7f;
        })) {
        r.failure = Failure::bad_address;
        r.error = "the address holds white space or control characters";
        return r;
    }

    BodySink sink{&r.body, options_.max_body_bytes};
    char error_text[CURL_ERROR_SIZE] = {};

    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Follow redirects only within http(s), and never from https down to plain http.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, is_https ? "https" : "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, options_.max_redirects > 0 ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, options_.max_redirects);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options_.connect_timeout_ms);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, options_.total_timeout_ms);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    // Time-outs by signal would reach other threads of the app; libcurl then uses its own clock.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "orvanthe");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &write_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text);
    // A body that announces a length over the cap is refused before it is read; one without a
    // length is stopped by `write_body`.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.max_body_bytes));

    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);   // `error_text` is about to go

    if (sink.over_cap || code == CURLE_FILESIZE_EXCEEDED) {
        r.failure = Failure::too_large;
        r.error = "the body is longer than " + std::to_string(options_.max_body_bytes) + " bytes";
    } else if (code == CURLE_HTTP_RETURNED_ERROR || (code == CURLE_OK && r.status >= 400)) {
        r.failure = Failure::http_status;
        r.error = "HTTP status " + std::to_string(r.status);
    } else if (code != CURLE_OK) {
        r.failure = failure_of(code);
        r.error = error_text[0] ? std::string(error_text) : std::string(curl_easy_strerror(code));
    } else {
        r.ok = true;
    }
    return r;
}

bool is_plain_host(std::string_view host) {
    if (starts_with_nocase(host, "http://")) {
        host.remove_prefix(7);
    } else if (starts_with_nocase(host, "https://")) {
        host.remove_prefix(8);
    }
    while (!host.empty() && host.back() == '/') host.remove_suffix(1);
    std::string_view name = host;
    std::string_view port;
    if (host.starts_with('[')) {
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos || close == 1) return false;
        for (char c : host.substr(1, close - 1))
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
        std::string_view after = host.substr(close + 1);
        if (!after.empty() && after.front() != ':') return false;
        if (!after.empty()) port = after.substr(1);
        if (after.size() == 1) return false;   // a colon with no port
        name = {};
    } else if (const std::size_t colon = host.find(':'); colon != std::string_view::npos) {
        name = host.substr(0, colon);
        port = host.substr(colon + 1);
        if (port.empty()) return false;
    }
    if (!host.starts_with('[')) {
        if (name.empty() || name.front() == '-' || name.front() == '.') return false;
        for (char c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') return false;
    }
    if (!port.empty()) {
        if (port.size() > 5) return false;
        unsigned value = 0;
        for (char c : port) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        if (value < 1 || value > 65535) return false;
    }
    return true;
}

std::string url_at_host(std::string_view host, std::string_view path) {
    if (host.empty()) return {};
    std::string url;
    if (host.find("://") == std::string_view::npos) url = "https://";
    url.append(host);
    while (!url.empty() && url.back() == '/') url.pop_back();
    if (!path.empty() && path.front() != '/') url.push_back('/');
    url.append(path);
    return url;
}

}  // namespace platform::http
