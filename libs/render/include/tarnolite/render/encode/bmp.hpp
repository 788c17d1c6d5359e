// The BMP writer: Windows bitmaps (40-byte header, or the 108-byte header
// with bit fields at 32 bits) and OS/2 bitmaps (12-byte core header) of
// straight RGBA pixels, at 1, 4, 8 (palette by colour reduction, optionally
// run-length coded), 16, 24 or 32 bits a pixel. Numbers are little-endian.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "tarnolite/render/encode/encode_error.hpp"
#include "tarnolite/render/encode/quantize.hpp"

namespace tarnolite_render::encode::bmp {

enum class FileFormat : std::uint8_t { Windows, Os2 };
enum class BmpColorModel : std::uint8_t { Rgb, Gray };

struct BmpOptions {
    FileFormat file_format = FileFormat::Windows;
    // Run-length compression: 4- and 8-bit Windows bitmaps only.
    bool rle = false;
    // Rows stored top-down (a Windows header with a negative height).
    bool flip_rows = false;
    // Gray writes the luma of each pixel.
    BmpColorModel color_model = BmpColorModel::Rgb;
    // 1, 4, 8, 16, 24 or 32.
    std::uint8_t depth = 24;

    bool operator==(const BmpOptions&) const = default;

    // The first rule the options break, worded; none when they are usable.
    std::optional<std::string> check() const;
};

// The bitmap of straight RGBA pixels. The palette options give the dither,
// its amount and (below 8 bits in colour) the reduction.
[[nodiscard]] EncodeResult<Bytes> encode(std::span<const std::uint8_t> pixels, std::uint32_t width,
                                         std::uint32_t height, double ppi, const BmpOptions& options,
                                         const quantize::PaletteOptions& palette);

}  // namespace tarnolite_render::encode::bmp
