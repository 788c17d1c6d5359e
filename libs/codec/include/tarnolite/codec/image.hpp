// What the raster decoders hand back, and the memory a decode may use.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace tarnolite_codec {

struct ImageSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Straight 8-bit RGBA, rows top to bottom, width × height × 4 bytes.
struct DecodedImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;
};

// Pixels per inch, across and down.
using Resolution = std::pair<double, double>;

// The memory a decode may use; lowerable in tests.
struct RasterLimits {
    // Pixels a decoded image may hold at 4 bytes each, and the PSD budget of
    // its planes plus its RGBA buffer.
    std::uint64_t bytes = 2'147'483'648ULL;
    // Pixels of a CMYK TIFF with an alpha channel converted here.
    std::uint64_t cmyka_pixels = 67'108'864ULL;
};

}  // namespace tarnolite_codec
