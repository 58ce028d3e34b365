#include "platform/http/http_client.h"

#include <curl/curl.h>

#include <mutex>

namespace platform::http {
namespace {

// libcurl wants one global set-up before the first handle, and it is not thread-safe itself.
void init_curl_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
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
    if (std::string problem = address_problem(url); !problem.empty()) {
        r.failure = Failure::bad_address;
        r.error = std::move(problem);
        return r;
    }
    // The address starts with http:// or https:// in some case; the fifth letter tells which.
    const bool is_https = url[4] == 's' || url[4] == 'S';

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

void fetch_text(const std::string& url, Options options, std::function<void(Response)> done) {
    HttpClient client(options);
    done(client.get(url));
}

}  // namespace platform::http
