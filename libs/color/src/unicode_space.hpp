// Unicode White_Space over UTF-8 text: trimming and removal. Bytes that do not
// form a valid sequence are never white space.
#pragma once

#include <string>
#include <string_view>

namespace tarnolite_color::detail {

bool is_white_space(char32_t cp);
std::string_view trim_white_space(std::string_view text);
std::string remove_white_space(std::string_view text);

}  // namespace tarnolite_color::detail
