#pragma once
// `loading`: the launch scene's router and the consent-region check.
//
// When the launch scene starts, the router opens the consent scene "GDPR" if the consent
// question has not been answered ("result_gdpr" reads 0) and the consent-region check says the
// user may be in a consent region; otherwise it opens the splash scene "brumedal". An answered
// question skips the check, so no request is sent.
//
// The check (`IsGDPRApplicable`) downloads the advertising service's vendor configuration from
// the consent host (a setting) once per process run and looks for one key in the body as text.
// Every doubt counts as a consent region: no host, no network, an HTTP error, a body too long or
// without the key. The answer is cached in a static for the rest of the run, across scenes.
//
// The check is static and has no engine: the first router of a run reads the consent host from
// the settings (`platform::settings`), unless `configure` has set one (tests point it at their
// own server that way).

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/http/http_client.h"
#include "runtime/schema/component_schema.h"

namespace game {

class loading : public rt::Component {
public:
    static void describe(rt::ComponentSchema<loading>& s);

    /// The path of the vendor-configuration resource at the consent host.
    static constexpr std::string_view EU_QUERY_PATH = "/getconfig/pubvendors";
    /// The key text searched for in the body: the key name, a double quote and a colon (30 chars).
    static constexpr std::string_view EU_QUERY_KEY = "is_request_in_eea_or_unknown\":";

    /// The address of the consent-region endpoint: the configured host (https:// when it names
    /// no scheme) followed by `EU_QUERY_PATH`; "" when no host is configured.
    static std::string EU_QUERY_URL();

    /// True when the consent screen is to be shown. The first read in a process run blocks for
    /// one HTTP request (bounded by the client's time-outs); later reads return the cached answer.
    /// Not in the browser build, which cannot block: there the first read counts as a consent
    /// region without a request, and routing goes through `check_then`.
    static bool IsGDPRApplicable();

    /// The same check with its answer handed to `answer`: at once when it is cached or the
    /// request blocks (the desktop), else from the event loop once the request has ended (the
    /// browser). The answer is cached either way.
    static void check_then(std::function<void(bool)> answer);

    /// The answer for a downloaded body: false only when the key text is followed, after any
    /// leading white space, by the five characters "false".
    static bool applicable_for_body(std::string_view body);

    /// Sets the consent host (and the client's limits) for the checks that follow, in place of
    /// the settings' host.
    static void configure(std::string consent_host, platform::http::Options options = {});

    /// Forgets the cached answer, so the next read asks again. The app never calls this; tests
    /// do, to run several checks in one process.
    static void forget_answer() { m_isGDPRApplicable.reset(); }

    /// The routing step: a timed task that waits, a frame at a time, for the check's answer
    /// when the request does not answer at once.
    void start() override;

private:
    rt::Task route();
    /// The answer when no request can be made (no host, or a host that is refused), else none.
    static std::optional<bool> answer_without_request();
    static bool answer_for(const platform::http::Response& response);

    static std::optional<bool> m_isGDPRApplicable;
    static std::optional<std::string> consent_host_;  // none: not yet taken from the settings
    static platform::http::Options http_options_;
};

}  // namespace game
