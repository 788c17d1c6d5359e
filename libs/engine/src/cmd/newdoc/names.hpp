// Text helpers for the names New Document compares and trims: letter case
// folds for the ASCII letters A-Z only, every other byte must match as it is;
// trimming removes Unicode white space from UTF-8 text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "tarnolite/base/text.hpp"

namespace tarnolite_engine::cmd::newdoc {

inline char fold_ascii(char c) { return tarnolite_base::text::ascii_lower(c); }

inline std::string lower_ascii(std::string_view text) { return tarnolite_base::text::ascii_lower(text); }

// Same length in bytes and equal once A-Z are folded.
inline bool equals_ascii_nocase(std::string_view a, std::string_view b) { return tarnolite_base::text::iequals_ascii(a, b); }

// The text without the Unicode white space at either end.
inline std::string_view trim_unicode(std::string_view text) { return tarnolite_base::text::trim_white_space(text); }

// The number of Unicode scalar values of a UTF-8 text.
std::size_t char_count(std::string_view text);

}  // namespace tarnolite_engine::cmd::newdoc
