// Any bytes as SVG path data: a path or a description, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tarnolite/geom/path_data.hpp"
#include "tarnolite/geom/svg_path.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto path = tarnolite_geom::parse_svg_path(text)) {
        (void)tarnolite_geom::path::PathData::from_bezpath(*path).bounds();
    }
    return 0;
}
