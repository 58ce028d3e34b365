/*
 * Turns a settings text into a set of load and show outcomes and a latency, starting from the
 * defaults and applying entries from left to right. One pass cuts the text at commas, splits each
 * entry at its first equals sign and picks a branch by key. A bad entry changes nothing and goes
 * through one local reporter, so parsing carries on to the end of the text.
 */
#include "platform/ads/network_options.h"

#include <charconv>

namespace platform::ads {

namespace {

// Returns a view into the caller's characters, not a copy, so the result lasts only as long as the
// text behind it. An entry of blanks alone shrinks to empty, which the parser skips without an
// error, as in "rewarded=fail, ,all=fill".
std::string_view trim(std::string_view s) {
    const auto not_space = [](char c) { return c != ' ' && c != '\t' && c != '\n' && c != '\r'; };
    while (!s.empty() && !not_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && !not_space(s.back())) s.remove_suffix(1);
    return s;
}

// Reads "a|b" style two-valued entries: true for `yes`, false for `no`, none otherwise.
std::optional<bool> two_valued(std::string_view value, std::string_view yes, std::string_view no) {
    if (value == yes) return true;
    if (value == no) return false;
    return std::nullopt;
}

constexpr std::string_view kShowSuffix = "_show";
constexpr int kMaxLatencyMs = 10000;

}  // namespace

NetworkOptions NetworkOptions::parse(const std::string& text, std::vector<std::string>* errors) {
    NetworkOptions options;
    auto fail = [&](std::string_view entry, std::string why) {
        if (errors) errors->push_back("ads setting \"" + std::string(entry) + "\": " + why);
    };

    std::string_view rest = text;
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        const std::string_view entry = trim(rest.substr(0, comma));
        // The npos test matters: npos + 1 wraps to 0, which would hand back the same text and loop
        // for good.
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        if (entry.empty()) continue;

        const auto eq = entry.find('=');
        if (eq == std::string_view::npos) {
            fail(entry, "expected KEY=VALUE");
            continue;
        }
        const std::string_view key = trim(entry.substr(0, eq));
        const std::string_view value = trim(entry.substr(eq + 1));

        if (key == "all") {
            if (auto v = two_valued(value, "fill", "fail")) {
                // Overwrites what earlier entries set, so order counts: "rewarded=fail,all=fill"
                // fills all four, while "all=fill,rewarded=fail" leaves rewarded failing.
                for (bool& f : options.fills) f = *v;
            } else {
                fail(entry, "expected fill or fail");
            }
        } else if (auto format = format_from_string(key)) {
            if (auto v = two_valued(value, "fill", "fail")) {
                options.fills[static_cast<int>(*format)] = *v;
            } else {
                fail(entry, "expected fill or fail");
            }
        } else if (key.size() > kShowSuffix.size() && key.ends_with(kShowSuffix) &&
                   format_from_string(key.substr(0, key.size() - kShowSuffix.size())) && key != "banner_show") {
            // Cutting the five characters of the suffix leaves the format's name: "rewarded_show"
            // gives "rewarded". The condition has already looked it up, so the optional holds a
            // value here.
            const auto shown = *format_from_string(key.substr(0, key.size() - kShowSuffix.size()));
            if (auto v = two_valued(value, "ok", "fail")) {
                options.shows[static_cast<int>(shown)] = *v;
            } else {
                fail(entry, "expected ok or fail");
            }
        } else if (key == "inspector") {
            if (auto v = two_valued(value, "ok", "fail")) {
                options.inspector_opens = *v;
            } else {
                fail(entry, "expected ok or fail");
            }
        } else if (key == "latency") {
            int ms = -1;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), ms);
            // The end check refuses trailing text such as "50ms", which from_chars would read as
            // 50. Empty and overflowing values come back with an error code, and 10001 fails the
            // range.
            if (ec != std::errc{} || end != value.data() + value.size() || ms < 0 || ms > kMaxLatencyMs) {
                fail(entry, "expected milliseconds from 0 to " + std::to_string(kMaxLatencyMs));
            } else {
                options.latency_ms = ms;
            }
        } else {
            fail(entry,
                 "unknown key (expected banner, interstitial, rewarded, rewarded_interstitial, all, "
                 "interstitial_show, rewarded_show, rewarded_interstitial_show, inspector or latency)");
        }
    }
    return options;
}

}  // namespace platform::ads
