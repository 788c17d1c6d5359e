// The result of a rendering: premultiplied RGBA8 pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "tarnolite/render/encode/encode_error.hpp"

namespace tarnolite_render {

struct Rendered {
    // RGBA, 8 bits per channel, premultiplied alpha, rows top to bottom,
    // width × 4 bytes per row, no padding.
    std::vector<std::uint8_t> pixels;
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    // The pixels with straight alpha: for 0 < a < 255 each colour byte c
    // becomes min(255, (c × 255 + ⌊a / 2⌋) div a); alpha 0 and 255 unchanged.
    std::vector<std::uint8_t> to_straight() const;

    // A quick 8-bit RGBA PNG (always colour type 6, never interlaced, no
    // ancillary chunks) through libpng at a fast setting, for previews and
    // thumbnails; exports use encode::png.
    [[nodiscard]] encode::EncodeResult<encode::Bytes> to_png() const;
};

}  // namespace tarnolite_render
