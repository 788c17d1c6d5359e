// Unicode White_Space over UTF-8 text: trimming and removal. Bytes that do not
// form a valid sequence are never white space.
#pragma once

#include <string>
#include <string_view>

#include "tarnolite/base/text.hpp"

namespace tarnolite_color::detail {

using tarnolite_base::text::is_white_space;
using tarnolite_base::text::trim_white_space;
std::string remove_white_space(std::string_view text);

}  // namespace tarnolite_color::detail
