// Any bytes as path data, transform lists, colours and lengths.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "syntax/syntax.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)tarnolite_svg::syntax::parse_path(text);
    (void)tarnolite_svg::syntax::parse_transform(text);
    (void)tarnolite_svg::syntax::parse_paint(text);
    (void)tarnolite_svg::syntax::parse_length_list(text);
    (void)tarnolite_svg::syntax::parse_points(text);
    (void)tarnolite_svg::syntax::parse_aspect_ratio(text);
    return 0;
}
