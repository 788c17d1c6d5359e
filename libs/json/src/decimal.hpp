// Exact conversion of the common decimal fractions to 64-bit floats, ahead of
// std::from_chars. Private to the library.
//
// Document text is mostly short fractions in plain notation written in their
// shortest form ("25.0", "0.6", "32.071067811865476"): at most nineteen
// significant digits and no exponent. Such a number is w / 10^k with w and
// 10^k both below 2^64, and its nearest double can be found with integer
// arithmetic alone: one 128-bit division gives the quotient's leading bits and
// the remainder tells whether anything was cut off, which is all that
// round-to-nearest-even needs. When w fits 53 bits and k is small both
// operands are exact doubles and one floating division rounds correctly on
// its own. Every other number goes to std::from_chars.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>

namespace tarnolite_json::detail {

inline constexpr std::uint64_t POW10_U64[20] = {
    1ull,
    10ull,
    100ull,
    1000ull,
    10000ull,
    100000ull,
    1000000ull,
    10000000ull,
    100000000ull,
    1000000000ull,
    10000000000ull,
    100000000000ull,
    1000000000000ull,
    10000000000000ull,
    100000000000000ull,
    1000000000000000ull,
    10000000000000000ull,
    100000000000000000ull,
    1000000000000000000ull,
    10000000000000000000ull,
};

// Powers of ten that doubles hold exactly.
inline constexpr double POW10_F64[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The double nearest to w / 10^k (ties to even), for 0 <= k <= 19; the sign
// is applied by the caller. Every such quotient is zero or a normal double,
// so no range case arises.
inline double decimal_to_double(std::uint64_t w, unsigned k) {
    if (w == 0) return 0.0;
    if (w <= (std::uint64_t{1} << 53)) return static_cast<double>(w) / POW10_F64[k];
    // w > 2^53: normalise w to 64 significant bits and divide that, shifted up
    // by another 64, by 10^k. The quotient has at least 64 bits, more than
    // the 53 kept, and the remainder is the sticky part.
    const int lz = std::countl_zero(w);
    const unsigned __int128 n = static_cast<unsigned __int128>(w << lz) << 64;
    const std::uint64_t d = POW10_U64[k];
    const unsigned __int128 q = n / d;
    const bool inexact = n - q * d != 0;
    const auto q_hi = static_cast<std::uint64_t>(q >> 64);
    const int msb = q_hi != 0 ? 127 - std::countl_zero(q_hi) : 63 - std::countl_zero(static_cast<std::uint64_t>(q));
    int shift = msb - 52;  // 11 to 75
    auto mantissa = static_cast<std::uint64_t>(q >> shift);
    const unsigned __int128 cut = q & ((static_cast<unsigned __int128>(1) << shift) - 1);
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
    if (cut > half || (cut == half && (inexact || (mantissa & 1) != 0))) {
        ++mantissa;
        if (mantissa == (std::uint64_t{1} << 53)) {
            mantissa >>= 1;
            ++shift;
        }
    }
    // value = mantissa * 2^(shift - 64 - lz), mantissa in [2^52, 2^53).
    const int exponent = shift - 64 - lz + 52;
    const std::uint64_t bits =
        (static_cast<std::uint64_t>(exponent + 1023) << 52) | (mantissa & ((std::uint64_t{1} << 52) - 1));
    return std::bit_cast<double>(bits);
}

}  // namespace tarnolite_json::detail
