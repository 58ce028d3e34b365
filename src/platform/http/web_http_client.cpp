// The HTTP client of the browser build: the browser's fetch through emscripten_fetch.
//
// A page cannot block on the network, so `HttpClient::get` refuses and only `fetch_text` sends
// anything. The browser applies its own rules on top of ours: a cross-origin answer without the
// right CORS header, or a plain http: request from an https: page, reaches us as a failure with
// status 0, the same as a refused connection.

#include "platform/http/http_client.h"

#include <cstring>
#include <memory>

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

namespace platform::http {
namespace {

struct Pending {
    std::function<void(Response)> done;
    std::size_t cap = 0;
    bool over_cap = false;
};

Response too_large(std::size_t cap) {
    Response r;
    r.failure = Failure::too_large;
    r.error = "the body is longer than " + std::to_string(cap) + " bytes";
    return r;
}

Response response_of(const emscripten_fetch_t* fetch, std::size_t cap) {
    Response r;
    r.status = fetch->status;
    if (fetch->status == 0) {
        r.failure = Failure::connect;
        r.error = "the browser refused or lost the request (no connection, a time-out or a cross-origin refusal)";
    } else if (fetch->status >= 400) {
        r.failure = Failure::http_status;
        r.error = "HTTP status " + std::to_string(fetch->status);
    } else if (fetch->numBytes > cap) {
        r = too_large(cap);
        r.status = fetch->status;
    } else {
        r.ok = true;
        r.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    }
    return r;
}

void finished(emscripten_fetch_t* fetch) {
    std::unique_ptr<Pending> pending(static_cast<Pending*>(fetch->userData));
    Response r = pending->over_cap ? too_large(pending->cap) : response_of(fetch, pending->cap);
    // Past the cap, the close that `progressed` began is what brought us here; it frees the fetch.
    if (!pending->over_cap) emscripten_fetch_close(fetch);
    pending->done(std::move(r));
}

// The body may not pass the cap while it arrives either: the transfer is aborted at once, and
// the abort reports through `finished`.
void progressed(emscripten_fetch_t* fetch) {
    auto* pending = static_cast<Pending*>(fetch->userData);
    if (pending->over_cap) return;
    if (fetch->totalBytes > pending->cap || fetch->dataOffset + fetch->numBytes > pending->cap) {
        pending->over_cap = true;
        emscripten_fetch_close(fetch);
    }
}

Response failure(Failure why, std::string text) {
    Response r;
    r.failure = why;
    r.error = std::move(text);
    return r;
}

}  // namespace

HttpClient::HttpClient(Options options) : options_(options), handle_(nullptr) {}

HttpClient::~HttpClient() = default;

Response HttpClient::get(const std::string& /*url*/) {
    return failure(Failure::no_client, "a blocking request is not possible in the browser");
}

void fetch_text(const std::string& url, Options options, std::function<void(Response)> done) {
    if (std::string problem = address_problem(url); !problem.empty()) {
        done(failure(Failure::bad_address, std::move(problem)));
        return;
    }
    // Node (the headless runs of the tests) has no XMLHttpRequest, which this fetch is built on.
    // clang-format off
    if (!EM_ASM_INT({ return typeof XMLHttpRequest !== 'undefined'; })) {
        // clang-format on
        done(failure(Failure::no_client, "this JavaScript host has no XMLHttpRequest"));
        return;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(options.total_timeout_ms);
    attr.userData = new Pending{std::move(done), options.max_body_bytes};
    attr.onsuccess = finished;
    attr.onerror = finished;
    attr.onprogress = progressed;
    emscripten_fetch(&attr, url.c_str());
}

}  // namespace platform::http
