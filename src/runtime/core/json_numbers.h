#pragma once
// Numbers read from JSON that outside hands wrote (scene files, the preferences file): each is
// taken only when it fits the type it is read into, so nothing wraps round or turns infinite.

#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

namespace rt {

/// The integer in `j` when it is one and fits an int; false for anything else (a string, 2.5,
/// 1.0, true, 4294967297).
inline bool int_value(const nlohmann::json& j, int& out) {
    if (j.is_number_unsigned()) {
        if (j.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
    } else if (j.is_number_integer()) {
        const auto v = j.get<std::int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    } else {
        return false;
    }
    out = static_cast<int>(j.get<std::int64_t>());
    return true;
}

/// The number in `j` when it is finite and within a float's range; false for anything else
/// (a string, 1e300), which a float could only hold as infinity.
inline bool float_value(const nlohmann::json& j, float& out) {
    if (!j.is_number()) return false;
    const double v = j.get<double>();
    if (!std::isfinite(v) || std::abs(v) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(v);
    return true;
}

}  // namespace rt
