// Option identifiers are matched ignoring the case of ASCII letters only
// (A-Z equal a-z; nothing else is folded or trimmed) and must match whole.
#pragma once

#include <string_view>

#include "tarnolite/base/text.hpp"

namespace tarnolite_render::encode {

using tarnolite_base::text::ascii_lower;

constexpr bool id_equals(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (ascii_lower(text[i]) != ascii_lower(word[i])) return false;
    return true;
}

}  // namespace tarnolite_render::encode
