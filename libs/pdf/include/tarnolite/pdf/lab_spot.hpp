// A byte-pattern search shared by the PDF reader and writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tarnolite_pdf::lab_spot {

// The first position at or after `start` where `pattern` occurs in `bytes`;
// none when it does not, when `start` lies beyond the end, or when fewer
// bytes than the pattern remain after it. An empty pattern is found at
// `start` when `start` is within the bytes.
std::optional<std::size_t> find(std::span<const std::uint8_t> bytes, std::string_view pattern, std::size_t start);

// The last position where `pattern` starts, searching backwards from the end.
std::optional<std::size_t> rfind(std::span<const std::uint8_t> bytes, std::string_view pattern);

}  // namespace tarnolite_pdf::lab_spot
