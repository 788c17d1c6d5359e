// Our own BMP decoder: uncompressed, bit-field and run-length bitmaps of 1,
// 4, 8, 16, 24 and 32 bits, both header families (the 12-byte core header
// and the 40-byte header and its successors), rows bottom-up or top-down.
#pragma once

#include <cstdint>
#include <span>

#include "tarnolite/base/reader_error.hpp"
#include "tarnolite/codec/image.hpp"

namespace tarnolite_codec {

// Straight RGBA within `limits.bytes`; pixels a run-length stream skips stay
// transparent.
[[nodiscard]] tarnolite_base::ReadResult<DecodedImage> decode_bmp(std::span<const std::uint8_t> bytes,
                                                                  const RasterLimits& limits = {});

}  // namespace tarnolite_codec
