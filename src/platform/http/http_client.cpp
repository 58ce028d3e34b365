#include "platform/http/http_client.h"

// The calls go through pointers that `dlopen` fills, so the plain declarations are wanted,
// not the header's type-checking macros.
#define CURL_DISABLE_TYPECHECK 1
#include <curl/curl.h>

#include <mutex>

#include "runtime/core/late_library.h"

namespace platform::http {
namespace {

// libcurl and the TLS and name-lookup libraries under it take milliseconds and megabytes to
// load, and most runs never make a request (no consent host is set). So the library is opened
// by the first client, not linked into the program.
struct CurlApi {
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_reset) easy_reset = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_perform) easy_perform = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    std::string error;  // why the library is not there; empty once it is
};

// The library, opened and set up once for the whole run (libcurl's global set-up is not
// thread-safe, and the library stays loaded until the program ends).
const CurlApi& curl_api() {
    static CurlApi api;
    static std::once_flag once;
    std::call_once(once, [] {
        rt::LateLibrary library("libcurl.so.4");
        if (!library.is_open()) {
            api.error = "libcurl cannot be loaded: " + library.error();
            return;
        }
        bool found =
            library.bind("curl_global_init", api.global_init) && library.bind("curl_easy_init", api.easy_init) &&
            library.bind("curl_easy_cleanup", api.easy_cleanup) && library.bind("curl_easy_reset", api.easy_reset) &&
            library.bind("curl_easy_setopt", api.easy_setopt) && library.bind("curl_easy_perform", api.easy_perform) &&
            library.bind("curl_easy_getinfo", api.easy_getinfo) &&
            library.bind("curl_easy_strerror", api.easy_strerror);
        if (!found || api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            api.error = "libcurl is loaded but cannot be used";
            api.easy_init = nullptr;
        }
    });
    return api;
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
    const CurlApi& api = curl_api();
    if (api.easy_init) handle_ = api.easy_init();
}

HttpClient::~HttpClient() {
    if (handle_) curl_api().easy_cleanup(static_cast<CURL*>(handle_));
}

Response HttpClient::get(const std::string& url) {
    Response r;
    auto* curl = static_cast<CURL*>(handle_);
    const CurlApi& api = curl_api();
    if (!curl) {
        r.failure = Failure::no_client;
        r.error = api.error.empty() ? "the HTTP client could not be created" : api.error;
        return r;
    }
    if (std::string problem = address_problem(url); !problem.empty()) {
        r.failure = Failure::bad_address;
        r.error = std::move(problem);
        return r;
    }

    BodySink sink{&r.body, options_.max_body_bytes};
    char error_text[CURL_ERROR_SIZE] = {};

    api.easy_reset(curl);
    api.easy_setopt(curl, CURLOPT_URL, url.c_str());
    api.easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    api.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Follow redirects only within http(s), and never from https down to plain http.
    const std::string redirect_to = redirect_schemes(url);
    api.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, redirect_to.c_str());
    api.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, options_.max_redirects > 0 ? 1L : 0L);
    api.easy_setopt(curl, CURLOPT_MAXREDIRS, options_.max_redirects);
    api.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options_.connect_timeout_ms);
    api.easy_setopt(curl, CURLOPT_TIMEOUT_MS, options_.total_timeout_ms);
    api.easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    // Time-outs by signal would reach other threads of the app; libcurl then uses its own clock.
    api.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    api.easy_setopt(curl, CURLOPT_USERAGENT, "orvanthe");
    api.easy_setopt(curl, CURLOPT_WRITEFUNCTION, &write_body);
    api.easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    api.easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text);
    // A body that announces a length over the cap is refused before it is read; one without a
    // length is stopped by `write_body`.
    api.easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.max_body_bytes));

    const CURLcode code = api.easy_perform(curl);
    api.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    api.easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);  // `error_text` is about to go

    if (sink.over_cap || code == CURLE_FILESIZE_EXCEEDED) {
        r.failure = Failure::too_large;
        r.error = "the body is longer than " + std::to_string(options_.max_body_bytes) + " bytes";
    } else if (code == CURLE_HTTP_RETURNED_ERROR || (code == CURLE_OK && r.status >= 400)) {
        r.failure = Failure::http_status;
        r.error = "HTTP status " + std::to_string(r.status);
    } else if (code != CURLE_OK) {
        r.failure = failure_of(code);
        r.error = error_text[0] ? std::string(error_text) : std::string(api.easy_strerror(code));
    } else {
        r.ok = true;
    }
    return r;
}

// `done` is taken by value as the browser's version, which keeps it until the answer comes.
void fetch_text(const std::string& url, Options options,
                std::function<void(Response)> done) {  // NOLINT(performance-unnecessary-value-param)
    HttpClient client(options);
    done(client.get(url));
}

}  // namespace platform::http
