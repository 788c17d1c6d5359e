// Small UTF-8 helpers shared by the document model's text rules.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tarnolite_doc::detail {

// Decodes the scalar value at `pos` and advances `pos`; malformed bytes decode
// as U+FFFD one byte at a time.
char32_t next_scalar(std::string_view text, std::size_t& pos);
void append_utf8(std::string& out, char32_t c);
// The Unicode White_Space property.
bool is_white_space(char32_t c);
// Removes White_Space characters from both ends.
std::string_view trim(std::string_view text);
// Empty or made only of White_Space characters.
bool is_blank(std::string_view text);
// Number of scalar values.
std::size_t scalar_count(std::string_view text);
// The first `n` scalar values.
std::string_view first_scalars(std::string_view text, std::size_t n);

}  // namespace tarnolite_doc::detail
