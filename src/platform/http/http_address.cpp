#include "platform/http/http_client.h"

#include <algorithm>
#include <cctype>

namespace platform::http {
namespace {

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
            auto u = static_cast<unsigned char>(c);
            return u <= 0x20 || u == 0x7f;
        }))
        return "the address holds white space or control characters";
    return {};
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
