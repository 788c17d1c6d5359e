// The PNG writer of exports: lays the file out byte by byte (truecolour RGB or
// RGBA, indexed at 1, 2, 4 or 8 bits with palette and transparency, pHYs for
// the resolution, Adam7 on request), filters every row by the smallest sum of
// signed bytes over the five standard filters and hands only the deflate step
// to zlib (level 6). Large images are filtered and deflated in fixed pieces on
// a few worker threads; the pieces do not depend on the thread count, so the
// same input always gives the same bytes.
//
// The chunk helpers (`with_chunks`, `with_srgb`, `with_text`, `phys_chunk`)
// add chunks to finished PNG bytes and never fail.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tarnolite/codec/png_chunk.hpp"
#include "tarnolite/render/encode/encode_error.hpp"
#include "tarnolite/render/encode/quantize.hpp"

namespace tarnolite_render::encode::png {

struct PngOptions {
    // Pixels per inch; when present a pHYs chunk is written.
    std::optional<double> ppi;
    // Adam7 interlacing.
    bool interlaced = false;
};

// The form of the image data handed to `write`.
struct PngLayout {
    // Bytes a pixel in the input: 1 for indexes, 3 for RGB, 4 for RGBA.
    std::uint8_t channels = 4;
    // 1, 2, 4 or 8.
    std::uint8_t bit_depth = 8;
    // 2 RGB, 3 indexed, 6 RGBA.
    std::uint8_t color_type = 6;
};

struct ExtraChunk {
    std::array<char, 4> type{};
    std::vector<std::uint8_t> data;
};

struct TextPair {
    std::string keyword;
    std::string value;
};

// Truecolour PNG of straight RGBA pixels: RGB when every pixel is opaque.
[[nodiscard]] EncodeResult<Bytes> encode(std::span<const std::uint8_t> pixels, std::uint32_t width,
                                         std::uint32_t height, const PngOptions& options);

// Indexed PNG of a palette image, at the smallest bit depth its palette allows.
[[nodiscard]] EncodeResult<Bytes> encode_indexed(const quantize::PaletteImage& image, const PngOptions& options);

// The whole file for image data in the layout's form (one byte a sample,
// indexes unpacked, exactly width × height × channels bytes). Extra chunks go
// between IHDR (and pHYs) and the image data, in order.
[[nodiscard]] EncodeResult<Bytes> write(std::span<const std::uint8_t> data, std::uint32_t width, std::uint32_t height,
                                        const PngLayout& layout, std::span<const ExtraChunk> extra,
                                        const PngOptions& options);

// Appends one complete chunk: length, type, data, CRC-32 of type and data.
using tarnolite_codec::png::chunk;

// Rows of max(width, 1) indexes packed at 1, 2 or 4 bits, the first pixel in
// the most significant bits, each row starting on a new byte. At 8 bits the
// indexes are returned as they are.
std::vector<std::uint8_t> pack(std::span<const std::uint8_t> indexes, std::uint32_t width, std::uint32_t height,
                               std::uint8_t bit_depth);

// The complete pHYs chunk (21 bytes) for two resolutions in pixels per inch.
using tarnolite_codec::png::phys_chunk;

// The PNG with the chunks inserted right after IHDR; anything that is not a
// PNG comes back unchanged.
Bytes with_chunks(std::span<const std::uint8_t> png, std::span<const ExtraChunk> chunks);
// `with_chunks` with one sRGB chunk (perceptual intent).
Bytes with_srgb(std::span<const std::uint8_t> png);
// One tEXt (Latin-1 value) or iTXt (UTF-8 value) chunk per usable pair: a
// keyword of 1 to 79 printable ASCII bytes. Other pairs are dropped.
Bytes with_text(std::span<const std::uint8_t> png, std::span<const TextPair> pairs);

}  // namespace tarnolite_render::encode::png
