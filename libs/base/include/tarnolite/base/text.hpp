// Small text helpers every library needs: ASCII case folding and comparison,
// trimming (an ASCII set of bytes, or Unicode White_Space over UTF-8), and
// UTF-8 decoding, encoding, checking and repair.
//
// UTF-8 is decoded strictly: overlong forms, surrogates and values past
// U+10FFFF are malformed. A malformed sequence is never white space, so a
// trim stops at it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarnolite_base::text {

// ---- ASCII

constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
std::string ascii_lower(std::string_view text);
// Equal once ASCII letters are folded to lower case; other bytes compare as they are.
bool iequals_ascii(std::string_view a, std::string_view b);

// The white space of C's isspace in the "C" locale.
inline constexpr std::string_view ASCII_SPACE = " \t\n\r\f\v";

// Without the bytes of `set` at either end.
std::string_view trim(std::string_view text, std::string_view set = ASCII_SPACE);

// ---- Unicode

// The Unicode White_Space property.
bool is_white_space(char32_t c);

// Without Unicode White_Space characters at either end.
std::string_view trim_white_space(std::string_view text);

// ---- UTF-8

struct Decoded {
    char32_t c = 0;
    std::size_t length = 0;  // 0: the bytes at the position are malformed
};

// The scalar value starting at byte `at` (< text.size()).
Decoded decode_utf8(std::string_view text, std::size_t at);

void append_utf8(std::string& out, char32_t c);
std::string utf8_of(char32_t c);

bool valid_utf8(std::string_view bytes);

// Each malformed sequence (its longest prefix that could have begun a
// well-formed one, else one byte) becomes U+FFFD.
std::string lossy_utf8(std::string_view bytes);

}  // namespace tarnolite_base::text
