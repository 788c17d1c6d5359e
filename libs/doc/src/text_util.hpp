// Small UTF-8 helpers shared by the document model's text rules.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "tarnolite/base/text.hpp"

namespace tarnolite_doc::detail {

// Decodes the scalar value at `pos` and advances `pos`; malformed bytes decode
// as U+FFFD one byte at a time.
char32_t next_scalar(std::string_view text, std::size_t& pos);
using tarnolite_base::text::append_utf8;
using tarnolite_base::text::is_white_space;
// Removes White_Space characters from both ends.
inline std::string_view trim(std::string_view text) { return tarnolite_base::text::trim_white_space(text); }
// Empty or made only of White_Space characters.
bool is_blank(std::string_view text);
// Number of scalar values.
std::size_t scalar_count(std::string_view text);
// The first `n` scalar values.
std::string_view first_scalars(std::string_view text, std::size_t n);

}  // namespace tarnolite_doc::detail
