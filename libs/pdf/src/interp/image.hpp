// Image decoding: an image XObject or inline image into 8-bit RGBA pixels
// (or, for a stencil mask, coverage), through the colour space, the Decode
// array and the image's own mask (a soft mask, an explicit stencil mask or a
// colour-key range). Samples come through our capped filters, DCT through
// libjpeg, JPX through openjpeg (its size read from the header before any
// pixel), CCITT through libtiff on an in-memory TIFF.
//
// What cannot be decoded answers none, and the caller reports the
// interpreter's "image could not be decoded" sentence; no image passes
// MAX_IMAGE_PIXELS pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "interp/device.hpp"

namespace tarnolite_pdf::interp {

class Cache;

inline constexpr std::uint64_t MAX_IMAGE_PIXELS = 268'435'456;

struct DecodedImage {
    int width = 0;
    int height = 0;
    // Straight (not premultiplied) RGBA, rows top to bottom.
    std::vector<std::uint8_t> rgba;
    // Some pixel is not opaque.
    bool has_alpha = false;
};

struct CcittParams {
    // < 0: pure two-dimensional (G4); 0: one-dimensional; > 0: mixed.
    int k = 0;
    int columns = 1728;
    int rows = 0;
    bool black_is_1 = false;
    bool byte_align = false;
};

// CCITT fax data into rows of 1-bit samples, (columns + 7) / 8 bytes a row,
// in PDF's sense: a 0 sample is black unless `black_is_1`. Rows that do not
// decode are left white. None when nothing decodes or the size passes the
// pixel limit.
std::optional<std::vector<std::uint8_t>> ccitt_decode(std::span<const std::uint8_t> data, const CcittParams& params);

std::optional<DecodedImage> decode_image(const ImageSource& source, Cache& cache);

// A stencil mask's coverage, one byte a pixel (255 where it paints).
std::optional<std::vector<std::uint8_t>> decode_stencil(const ImageSource& source);

}  // namespace tarnolite_pdf::interp
