// Small text helpers of Data Recovery: UTF-8 checks, Unicode white-space
// trimming and the character filter of copy names.
#pragma once

#include <string>
#include <string_view>

#include "tarnolite/base/text.hpp"

namespace tarnolite_engine::cmd::recovery::text {

using tarnolite_base::text::lossy_utf8;
using tarnolite_base::text::valid_utf8;
// Unicode white space removed from both ends.
inline std::string_view trim(std::string_view s) { return tarnolite_base::text::trim_white_space(s); }

}  // namespace tarnolite_engine::cmd::recovery::text
