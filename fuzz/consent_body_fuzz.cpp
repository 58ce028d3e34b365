// Feeds arbitrary bytes to the consent-region check as the downloaded body, and the same bytes
// to the host-setting check that guards the request.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "launch/loading.h"
#include "platform/http/http_client.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const bool applicable = game::loading::applicable_for_body(body);
    // Without the key text nothing can say "not a consent region".
    if (!applicable && body.find(game::loading::EU_QUERY_KEY) == std::string_view::npos) std::abort();
    // A host that passes may not carry anything that moves the request elsewhere.
    if (platform::http::is_plain_host(body) && body.find_first_of("?#@ \r\n\t") != std::string_view::npos) std::abort();
    return 0;
}
