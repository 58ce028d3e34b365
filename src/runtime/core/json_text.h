#pragma once
// JSON written for others to read (runner output, the preferences file, records).
//
// nlohmann's own `dump` throws on a string that is not valid UTF-8, and strings here may come
// from outside (card texts, settings, script arguments), so every JSON text we write goes through
// `json_text`, which replaces each bad byte with U+FFFD instead.

#include <string>

#include <nlohmann/json.hpp>

namespace rt {

/// `j` as compact JSON text on one line; invalid UTF-8 in its strings becomes U+FFFD.
inline std::string json_text(const nlohmann::json& j) {
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace rt
