// The hashes the import keys its caches and marks with: SipHash-1-3 with
// 128-bit output and both keys zero (font fingerprints, image digests,
// soft-mask keys) and 64-bit FNV-1a (marked-content tags).
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tarnolite_pdf {

// A 128-bit identity (font fingerprints, image digests, soft-mask keys).
struct U128 {
    std::uint64_t lo = 0;
    std::uint64_t hi = 0;
    bool operator==(const U128&) const = default;
    auto operator<=>(const U128&) const = default;
};
struct U128Hash {
    std::size_t operator()(const U128& v) const { return static_cast<std::size_t>(v.lo ^ (v.hi * 0x9E3779B97F4A7C15ull)); }
};

// SipHash-1-3, 128-bit output, keys zero, over the bytes as given.
U128 siphash13_128(std::span<const std::uint8_t> bytes);
// The same over the 8-byte little-endian length of `bytes` followed by them.
U128 digest_with_length(std::span<const std::uint8_t> bytes);
U128 digest_with_length(std::string_view bytes);

std::uint64_t fnv1a64(std::string_view bytes);

}  // namespace tarnolite_pdf
