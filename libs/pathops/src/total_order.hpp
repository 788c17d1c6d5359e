// The total order of doubles used for every sort: −0 before +0, NaN last.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tarnolite_pathops::detail {

// A signed key that orders like the value: −inf < … < −0 < +0 < … < +inf < NaN.
inline std::int64_t total_key(double v) {
    if (std::isnan(v)) return std::numeric_limits<std::int64_t>::max();
    auto i = std::bit_cast<std::int64_t>(v);
    return i ^ ((i >> 63) & std::numeric_limits<std::int64_t>::max());
}

inline bool total_less(double a, double b) { return total_key(a) < total_key(b); }

}  // namespace tarnolite_pathops::detail
