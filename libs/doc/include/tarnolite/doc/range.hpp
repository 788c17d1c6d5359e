// Lists of page or artboard numbers as people type them ("1-3, 5"), read
// into 0-based indices. Shared by the exports' choice of artboards, the page
// choice of multi-page imports and print jobs.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace tarnolite_doc::range {

// Comma-separated numbers and spans, 1-based, each from 1 to `max`: "1-3, 5",
// "8-" (to the last), "-2" (from the first), an en dash as well as a hyphen.
// Answers the indices (n − 1) in the order first named, each once, or the
// message naming the whole text and the first bad part.
[[nodiscard]] std::expected<std::vector<std::uint32_t>, std::string> parse_range(std::string_view text,
                                                                                 std::uint32_t max);

}  // namespace tarnolite_doc::range
