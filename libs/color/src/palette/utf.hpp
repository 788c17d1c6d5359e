// UTF-8 and UTF-16 conversions the palette forms need.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarnolite_color::palette_io::detail {

// Invalid sequences become U+FFFD, one per maximal bad prefix.
std::string utf8_lossy(std::string_view bytes);
bool valid_utf8(std::string_view bytes);
// Unpaired surrogates become U+FFFD.
std::string from_utf16(const std::vector<std::uint16_t>& units);
// Code points of valid UTF-8 text (invalid bytes as U+FFFD).
std::u32string code_points(std::string_view text);
void append_utf8(std::string& out, char32_t cp);

}  // namespace tarnolite_color::palette_io::detail
