// Raster image decoding for image objects as they are drawn: PNG, JPEG (CMYK
// and grey included), GIF (first frame), WebP and TIFF bytes into straight
// RGBA8.
#pragma once

#include <cstdint>
#include <span>

#include "tarnolite/base/reader_error.hpp"
#include "tarnolite/codec/image.hpp"

namespace tarnolite_codec {

// Images above this many pixels are not decoded.
inline constexpr std::uint64_t MAX_DECODED_PIXELS = 268'435'456;
// Nor images wider or taller than this.
inline constexpr std::uint32_t MAX_DECODED_SIDE = 65'535;
// Progressive JPEG files with more scans than this are refused: every scan
// passes over the whole image, so a small file of thousands of empty scans
// would take minutes. Encoders write about ten.
inline constexpr int MAX_JPEG_SCANS = 256;

// The format is recognised from the bytes. Bytes of no known format are
// NotThisFormat; a damaged file is the library's complaint after the
// format's name; an image larger than MAX_DECODED_SIDE a side or `max_pixels`
// in all is TooLarge, refused before its pixels are allocated, as is a JPEG
// file of more than MAX_JPEG_SCANS scans. A GIF file's first frame is read
// and the rest left unread.
[[nodiscard]] tarnolite_base::ReadResult<DecodedImage> decode_image(std::span<const std::uint8_t> bytes,
                                                                    std::uint64_t max_pixels = MAX_DECODED_PIXELS);

}  // namespace tarnolite_codec
