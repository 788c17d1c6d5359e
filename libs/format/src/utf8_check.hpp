// Finding the first byte of a text that breaks UTF-8, the encoding every
// JSON reader of ours requires.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace tarnolite_format {

// The offset of the first byte that does not belong to a well-formed UTF-8
// sequence (overlong forms, surrogates and values past U+10FFFF included),
// or none when the whole text is well formed.
std::optional<std::size_t> first_invalid_utf8(std::span<const std::uint8_t> text);

}  // namespace tarnolite_format
