// Small text helpers of Data Recovery: UTF-8 checks, Unicode white-space
// trimming and the character filter of copy names.
#pragma once

#include <string>
#include <string_view>

namespace tarnolite_engine::cmd::recovery::text {

bool valid_utf8(std::string_view s);
// Invalid sequences become U+FFFD.
std::string lossy_utf8(std::string_view s);
// Unicode white space removed from both ends.
std::string_view trim(std::string_view s);

}  // namespace tarnolite_engine::cmd::recovery::text
