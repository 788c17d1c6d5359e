// Small text helpers shared by the SVG reader: Unicode white space, trimming
// and splitting, UTF-8 stepping.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tarnolite/base/text.hpp"

namespace tarnolite_svg::util {

// The Unicode White_Space property.
constexpr bool is_white_space(std::uint32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The character starting at `at` (a byte offset on a character boundary) and
// its length in bytes; an invalid byte reads as itself with length 1.
struct Decoded {
    std::uint32_t cp = 0;
    std::size_t len = 1;
};
Decoded decode_at(std::string_view s, std::size_t at);
// Whether `at` is the start of a character (or the end of the text).
bool char_boundary(std::string_view s, std::size_t at);
using tarnolite_base::text::append_utf8;
std::size_t utf8_len(std::uint32_t cp);

// Trims Unicode white space at both ends, at the start or at the end.
std::string_view trim(std::string_view s);
std::string_view trim_start(std::string_view s);
std::string_view trim_end(std::string_view s);
// Pieces separated by runs of Unicode white space (no empty pieces).
std::vector<std::string_view> split_white_space(std::string_view s);
// ASCII letters to lower case.
std::string ascii_lower(std::string_view s);

// Letters and digits in the Unicode sense (Alphabetic or Numeric).
bool is_alphanumeric(std::uint32_t cp);

}  // namespace tarnolite_svg::util
