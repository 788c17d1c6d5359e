// UTF-8 and UTF-16 conversions the palette forms need.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tarnolite/base/text.hpp"

namespace tarnolite_color::palette_io::detail {

// Invalid sequences become U+FFFD, one per maximal bad prefix.
inline std::string utf8_lossy(std::string_view bytes) { return tarnolite_base::text::lossy_utf8(bytes); }
using tarnolite_base::text::valid_utf8;
// Unpaired surrogates become U+FFFD.
std::string from_utf16(const std::vector<std::uint16_t>& units);
// Code points of valid UTF-8 text (invalid bytes as U+FFFD).
std::u32string code_points(std::string_view text);
using tarnolite_base::text::append_utf8;

}  // namespace tarnolite_color::palette_io::detail
