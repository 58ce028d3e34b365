/*
 * Checks and builds addresses as plain text, without touching the network. Both HTTP clients call
 * address_problem before they send, and the libcurl one then limits redirects with
 * redirect_schemes. url_at_host only joins its two parts and checks neither, so a host has to pass
 * is_plain_host first if the result must stay on that host.
 */
#include "platform/http/http_client.h"

#include <algorithm>
#include <cctype>

namespace platform::http {
namespace {

// Only `text` is folded to lower case, so `prefix` must be given in lower case.
bool starts_with_nocase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

}  // namespace

std::string address_problem(std::string_view url) {
    if (!starts_with_nocase(url, "https://") && !starts_with_nocase(url, "http://"))
        return "only http: and https: addresses are fetched";
    // White space and control characters have no place in an address we build; refusing them
    // keeps a setting from smuggling extra header lines or a second address into the request.
    if (std::any_of(url.begin(), url.end(), [](char c) {
            // Where char is signed, a UTF-8 byte above 0x7f would be negative and pass for a
            // control character without this cast.
            auto u = static_cast<unsigned char>(c);
            return u <= 0x20 || u == 0x7f;
        }))
        return "the address holds white space or control characters";
    return {};
}

std::string redirect_schemes(std::string_view url) {
    // The address starts with http:// or https:// in some case; the fifth letter tells which.
    const bool is_https = url.size() > 4 && (url[4] == 's' || url[4] == 'S');
    return is_https ? "https" : "http,https";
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
        // "[::1]:8080" has its bracket at 4, leaving ":8080" and so port "8080". The address is
        // checked for its characters only, not its structure.
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos || close == 1) return false;
        for (char c : host.substr(1, close - 1))
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
        std::string_view after = host.substr(close + 1);
        if (!after.empty() && after.front() != ':') return false;
        if (!after.empty()) port = after.substr(1);
        if (after.size() == 1) return false;  // a colon with no port
        name = {};
    } else if (const std::size_t colon = host.find(':'); colon != std::string_view::npos) {
        // The split is at the first colon, so an unbracketed "fe80::1" gives the port ":1", which
        // the digit check refuses.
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
        // Five digits keep the value at 99999 or below, so the sum cannot overflow before the
        // range check.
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
