// Standard base64 (RFC 4648 alphabet, '=' padding, no line breaks), the form
// of every embedded payload and of the `dataBase64` parameters and results.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarnolite_format {

std::string base64_encode(std::span<const std::uint8_t> bytes);

// Lenient: ASCII white space anywhere is dropped, and '=' counts as six zero
// bits wherever it stands in a group; a group with one '=' yields two bytes,
// with two or more one byte. Nothing when the length left is not a multiple
// of four or a character lies outside the alphabet.
std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text);

}  // namespace tarnolite_format
