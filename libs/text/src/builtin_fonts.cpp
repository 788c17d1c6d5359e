#include "tarnolite/text/builtin_fonts.hpp"

#include <array>

// Start and end of each file, from the generated assembler file that
// includes the font files' bytes.
#define TARNOLITE_FONT(n)                                  \
    extern "C" const std::byte tarnolite_font_##n##_begin[]; \
    extern "C" const std::byte tarnolite_font_##n##_end[];
TARNOLITE_FONT(0)
TARNOLITE_FONT(1)
TARNOLITE_FONT(2)
TARNOLITE_FONT(3)
TARNOLITE_FONT(4)
TARNOLITE_FONT(5)
TARNOLITE_FONT(6)
TARNOLITE_FONT(7)
TARNOLITE_FONT(8)
#undef TARNOLITE_FONT

namespace tarnolite_text::fontdb {
namespace {
std::span<const std::byte> between(const std::byte* begin, const std::byte* end) {
    return {begin, static_cast<std::size_t>(end - begin)};
}
}  // namespace

#define TARNOLITE_FONT_ENTRY(n, name) BuiltinFont{name, between(tarnolite_font_##n##_begin, tarnolite_font_##n##_end)}

std::span<const BuiltinFont> builtin_fonts() {
    static const std::array<BuiltinFont, 9> FONTS{
        TARNOLITE_FONT_ENTRY(0, "SourceSans3-Regular.ttf"),  TARNOLITE_FONT_ENTRY(1, "SourceSans3-Semibold.ttf"),
        TARNOLITE_FONT_ENTRY(2, "SourceSans3-Bold.ttf"),     TARNOLITE_FONT_ENTRY(3, "SourceSans3-It.ttf"),
        TARNOLITE_FONT_ENTRY(4, "SourceSerif4-Regular.ttf"), TARNOLITE_FONT_ENTRY(5, "Inter_400Regular.ttf"),
        TARNOLITE_FONT_ENTRY(6, "Inter_500Medium.ttf"),      TARNOLITE_FONT_ENTRY(7, "Inter_600SemiBold.ttf"),
        TARNOLITE_FONT_ENTRY(8, "JetBrainsMono-Regular.ttf"),
    };
    return FONTS;
}

}  // namespace tarnolite_text::fontdb
