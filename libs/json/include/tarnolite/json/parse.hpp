// JSON text to values.
//
// The grammar is strict JSON (RFC 8259) over UTF-8: no comments, no trailing
// commas, no leading zeros, no NaN; strings must be valid UTF-8 with paired
// surrogate escapes. Whitespace is space, tab, line feed and carriage return.
// Nesting deeper than `ParseOptions::max_depth` arrays and objects is refused
// ("recursion limit exceeded"). Numbers keep their kind: an integer without
// fraction or exponent is unsigned when it fits 64 bits, a negative integer
// when it fits a signed 64-bit one; every other number (and "-0") is a
// 64-bit float, correctly rounded; a float beyond the 64-bit range is
// "number out of range", one too small for it reads as zero.
//
// Two destinations share one parser and so the same errors: the
// order-preserving `Tree` (tree.hpp), which keeps duplicate keys, and the
// in-memory nlohmann value here, in which the last of repeated keys wins.
#pragma once

#include <cstdint>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/json/error.hpp"

namespace tarnolite_json {

// Arrays and objects may nest this deep; one more is refused.
inline constexpr std::uint32_t MAX_DEPTH = 127;

// Texts of this size or more are refused (offsets are 32-bit).
inline constexpr std::uint64_t MAX_TEXT_SIZE = 0xFFFF'FFFFull;

struct ParseOptions {
    std::uint32_t max_depth = MAX_DEPTH;
};

// Parses `text` into `out` (replaced on success, unspecified on failure).
[[nodiscard]] Result<void> parse_value(std::string_view text, nlohmann::json& out, ParseOptions options = {});

}  // namespace tarnolite_json
