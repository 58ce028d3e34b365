#include "launch/loading.h"

#include <memory>

#include "platform/settings.h"
#include "runtime/core/log.h"
#include "runtime/engine/engine.h"
#include "runtime/tasks/task.h"

namespace game {
namespace {

// Length of the white-space character at the front of `text` (UTF-8), or 0 when it starts with
// anything else. White space is Unicode's: tab to carriage return, space, next line, no-break
// space, the spaces of U+1680, U+2000..U+200A, U+202F, U+205F, U+3000, and the line and
// paragraph separators.
std::size_t white_space_at(std::string_view text) {
    auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    const unsigned b0 = byte(0);
    if (b0 == ' ' || (b0 >= '\t' && b0 <= '\r')) return 1;
    if (b0 == 0xC2 && (byte(1) == 0x85 || byte(1) == 0xA0)) return 2;
    if (b0 == 0xE1 && byte(1) == 0x9A && byte(2) == 0x80) return 3;
    if (b0 == 0xE2 && byte(1) == 0x80) {
        const unsigned b2 = byte(2);
        if ((b2 >= 0x80 && b2 <= 0x8A) || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF) return 3;
    }
    if (b0 == 0xE2 && byte(1) == 0x81 && byte(2) == 0x9F) return 3;
    if (b0 == 0xE3 && byte(1) == 0x80 && byte(2) == 0x80) return 3;
    return 0;
}

}  // namespace

std::optional<bool> loading::m_isGDPRApplicable;
std::optional<std::string> loading::consent_host_;
platform::http::Options loading::http_options_;

void loading::describe(rt::ComponentSchema<loading>& /*s*/) {}

std::string loading::EU_QUERY_URL() { return platform::http::url_at_host(consent_host_.value_or(""), EU_QUERY_PATH); }

void loading::configure(std::string consent_host, platform::http::Options options) {
    consent_host_ = std::move(consent_host);
    http_options_ = options;
}

bool loading::IsGDPRApplicable() {
    if (!m_isGDPRApplicable) {
        if (const std::optional<bool> known = answer_without_request()) {
            m_isGDPRApplicable = known;
        } else {
            // The client lives for this one request and is released on every path out of here.
            platform::http::HttpClient client(http_options_);
            m_isGDPRApplicable = answer_for(client.get(EU_QUERY_URL()));
        }
    }
    return *m_isGDPRApplicable;
}

void loading::check_then(std::function<void(bool)> answer) {
    if (m_isGDPRApplicable) return answer(*m_isGDPRApplicable);
    if (const std::optional<bool> known = answer_without_request()) {
        m_isGDPRApplicable = known;
        return answer(*known);
    }
    platform::http::fetch_text(EU_QUERY_URL(), http_options_,
                               [answer = std::move(answer)](platform::http::Response response) {
                                   // A check that answered first (a read of IsGDPRApplicable meanwhile) keeps its
                                   // answer.
                                   if (!m_isGDPRApplicable) m_isGDPRApplicable = answer_for(response);
                                   answer(*m_isGDPRApplicable);
                               });
}

std::optional<bool> loading::answer_without_request() {
    // No host configured: nothing can be asked, and a doubt means the consent screen.
    const std::string host = consent_host_.value_or("");
    if (host.empty()) return true;
    // A user part, a path, a query or a fragment in the setting would send the request
    // somewhere else than the vendor configuration, or send credentials with it.
    if (!platform::http::is_plain_host(host)) {
        rt::log_error("[loading] refused consent host \"" + rt::escape_for_log(host) +
                      "\": only a scheme, a name and a port are allowed");
        return true;
    }
    return std::nullopt;
}

bool loading::answer_for(const platform::http::Response& response) {
    return !response.ok || applicable_for_body(response.body);
}

bool loading::applicable_for_body(std::string_view body) {
    const std::size_t p = body.find(EU_QUERY_KEY);
    if (p == std::string_view::npos) return true;
    if (p + EU_QUERY_KEY.size() >= body.size()) return true;  // nothing follows the key
    std::string_view rest = body.substr(p + EU_QUERY_KEY.size());
    // The value is compared as text, not parsed: after leading white space it must begin with
    // "false" exactly (so "False", "\"false\"", null or true all mean a consent region).
    while (std::size_t n = white_space_at(rest)) rest.remove_prefix(n);
    return !rest.starts_with("false");
}

void loading::start() { start_task(route()); }

rt::Task loading::route() {
    rt::Engine& e = engine();
    // The first router of the run takes the host from the settings, unless one was configured.
    if (!consent_host_) consent_host_ = platform::settings(e).consent_host;
    if (e.prefs().get("result_gdpr", 0) != 0) {
        e.request_load("brumedal");
        co_return;
    }
    // The answer outlives this task if the scene goes first; the callback only fills it in.
    auto applicable = std::make_shared<std::optional<bool>>();
    check_then([applicable](bool a) { *applicable = a; });
    while (!*applicable) co_await rt::next_frame();
    e.request_load(**applicable ? "GDPR" : "brumedal");
}

}  // namespace game
