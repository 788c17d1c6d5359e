// UTF-8 stepping and the Unicode character properties text layout asks for
// (ICU behind plain functions, so no ICU header leaves this file's source).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "tarnolite/base/text.hpp"
#include "tarnolite/geom/inline_vec.hpp"

namespace tarnolite_text::unicode {

// The character at byte `at` and its byte length; a malformed sequence
// reads as U+FFFD one byte long. `at` must lie before the end.
std::pair<char32_t, std::size_t> decode(std::string_view s, std::size_t at);
inline bool is_boundary(std::string_view s, std::size_t at) {
    return at == 0 || at >= s.size() || (static_cast<unsigned char>(s[at]) & 0xC0) != 0x80;
}
// The largest character start at or before min(at, size).
std::size_t floor_char(std::string_view s, std::size_t at);
// The start of the character before `at` (0 at the start).
std::size_t prev_char(std::string_view s, std::size_t at);
using tarnolite_base::text::append_utf8;

bool is_alphabetic(char32_t c);
bool is_white_space(char32_t c);
bool is_lowercase(char32_t c);
bool is_uppercase(char32_t c);
// General category Mn, Mc or Me.
bool is_mark(char32_t c);
// General category Nd, Nl or No.
bool is_numeric(char32_t c);
// The Script property as ICU numbers it, Hiragana, Katakana and Bopomofo
// counted as Han; -1 for Common and Inherited (no script).
int script_of(char32_t c);

using Mapped = tarnolite_geom::InlineVec<char32_t, 3>;
// Full upper-case mapping with the root locale (one to three characters).
Mapped to_upper(char32_t c);
// Full lower-case mapping, appended as UTF-8.
void append_lower(std::string& out, char32_t c);

// Bidi classes layout needs to tell apart.
enum class BidiClass : std::uint8_t { Other, L, R, AL, AN, RLE, RLO, RLI, FSI, LRI, PDI, WS, S, B, BN, LRE, LRO, PDF };
BidiClass bidi_class(char32_t c);

}  // namespace tarnolite_text::unicode
