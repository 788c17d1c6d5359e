// TIFF images for import, through libtiff from memory.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "tarnolite/base/reader_error.hpp"
#include "tarnolite/codec/image.hpp"

namespace tarnolite_codec {

struct TiffContent {
    ImageSize size;
    // None for a plain CMYK image (four 8- or 16-bit ink samples), which every
    // consumer of image data understands and which is kept as it is.
    std::optional<DecodedImage> decoded;
};

// The first image of the file. CMYK with one extra channel is converted
// through the working CMYK space (within `limits.cmyka_pixels`); anything
// else libtiff reads is decoded to straight RGBA within `limits.bytes`.
[[nodiscard]] tarnolite_base::ReadResult<TiffContent> read_tiff(std::span<const std::uint8_t> bytes,
                                                                const RasterLimits& limits = {});

}  // namespace tarnolite_codec
