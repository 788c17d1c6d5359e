// Glyph names: the standard list's names and their characters, the text a
// glyph name stands for, and the three single-byte encodings of simple
// fonts (entries are glyph names, null for an unused code).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarnolite_pdf::interp {

extern const char* const STANDARD_ENCODING[256];
extern const char* const WIN_ANSI_ENCODING[256];
extern const char* const MAC_ROMAN_ENCODING[256];

// The character of a name of the list.
std::optional<char32_t> glyph_name_unicode(std::string_view name);

// The text a glyph name stands for: a name of the list, "uniXXXX…" (groups
// of four hexadecimal digits), "uXXXX" to "uXXXXXX", ligature names joined
// by "_", each part read without its ".suffix"; UTF-8, none when no part can
// be read.
std::optional<std::string> glyph_name_text(std::string_view name);

void append_utf8(std::string& out, char32_t c);

}  // namespace tarnolite_pdf::interp
