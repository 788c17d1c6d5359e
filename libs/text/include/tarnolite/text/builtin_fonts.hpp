// The nine font files built into the program, carried in its own data.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace tarnolite_text::fontdb {

struct BuiltinFont {
    std::string_view file;
    std::span<const std::byte> bytes;
};

// In the order the database loads them: Source Sans 3 Regular, Semibold,
// Bold and Italic, Source Serif 4 Regular, Inter Regular, Medium and
// SemiBold, JetBrains Mono Regular.
std::span<const BuiltinFont> builtin_fonts();

}  // namespace tarnolite_text::fontdb
