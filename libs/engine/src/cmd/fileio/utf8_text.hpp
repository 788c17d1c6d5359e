// Names shown to people are UTF-8: file names and paths of other encodings
// are shown with each invalid sequence replaced.
#pragma once

#include <string>
#include <string_view>

namespace tarnolite_engine::cmd::fileio {

// The text with every invalid UTF-8 sequence replaced by U+FFFD, one per
// byte that starts no valid sequence.
std::string valid_utf8(std::string_view text);

}  // namespace tarnolite_engine::cmd::fileio
