#include "tarnolite/render/encode/bmp.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "encode/bytes_out.hpp"
#include "encode/pixel_prep.hpp"
#include "tarnolite/render/encode/png.hpp"

namespace tarnolite_render::encode::bmp {
namespace {

constexpr const char* RLE_MESSAGE = "RLE compression is for 4- and 8-bit Windows bitmaps";
constexpr const char* FLIP_MESSAGE = "compressed and OS/2 bitmaps store their rows bottom-up: turn off flipped rows";

std::uint8_t luma(unsigned r, unsigned g, unsigned b) {
    return static_cast<std::uint8_t>((299 * r + 587 * g + 114 * b + 500) / 1000);
}

// The run-length stream of 4- or 8-bit index rows, bottom row first.
Bytes rle_stream(const std::vector<std::uint8_t>& indexes, std::size_t width, std::size_t height, int depth) {
    Bytes out;
    const auto encoded = [depth](std::uint8_t v) { return static_cast<std::uint8_t>(depth == 4 ? v * 17 : v); };
    for (std::size_t k = 0; k < height; ++k) {
        const std::uint8_t* row = indexes.data() + (height - 1 - k) * width;
        std::size_t x = 0;
        while (x < width) {
            std::size_t run = 1;
            while (x + run < width && run < 255 && row[x + run] == row[x]) ++run;
            if (run >= 2) {
                out.push_back(static_cast<std::uint8_t>(run));
                out.push_back(encoded(row[x]));
                x += run;
                continue;
            }
            std::size_t literal = 1;
            while (x + literal < width) {
                if (x + literal + 1 < width && row[x + literal] == row[x + literal + 1]) break;
                ++literal;
                if (literal == 255) break;
            }
            if (literal >= 3) {
                out.push_back(0);
                out.push_back(static_cast<std::uint8_t>(literal));
                std::size_t bytes = 0;
                if (depth == 8) {
                    out.insert(out.end(), row + x, row + x + literal);
                    bytes = literal;
                } else {
                    for (std::size_t i = 0; i < literal; i += 2) {
                        const unsigned hi = row[x + i] & 0x0F;
                        const unsigned lo = i + 1 < literal ? row[x + i + 1] & 0x0F : 0;
                        out.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
                        ++bytes;
                    }
                }
                if (bytes & 1) out.push_back(0);
            } else {
                for (std::size_t i = 0; i < literal; ++i) {
                    out.push_back(1);
                    out.push_back(encoded(row[x + i]));
                }
            }
            x += literal;
        }
        out.push_back(0);
        out.push_back(k + 1 == height ? 1 : 0);
    }
    return out;
}

}  // namespace

std::optional<std::string> BmpOptions::check() const {
    if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32)
        return fmt::format("BMP depth {}: 1, 4, 8, 16, 24 or 32 bits per pixel", depth);
    if (file_format == FileFormat::Os2) {
        if (depth == 16 || depth == 32) return "OS/2 bitmaps have 1, 4, 8 or 24 bits per pixel";
        if (rle) return RLE_MESSAGE;
        if (flip_rows) return FLIP_MESSAGE;
    } else if (rle) {
        if (depth != 4 && depth != 8) return RLE_MESSAGE;
        if (flip_rows) return FLIP_MESSAGE;
    }
    return std::nullopt;
}

EncodeResult<Bytes> encode(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height, double ppi,
                           const BmpOptions& options, const quantize::PaletteOptions& palette_options) {
    if (auto problem = options.check()) return encode_failure(std::move(*problem));
    const bool os2 = options.file_format == FileFormat::Os2;
    const std::uint64_t side_limit = os2 ? 65535 : 2147483647;
    if (width < 1 || height < 1 || width > side_limit || height > side_limit ||
        pixels.size() != std::uint64_t{width} * height * 4)
        return encode_failure(fmt::format("BMP encoding failed: {} × {} pixels doesn't fit the format or the pixel buffer",
                                          width, height));
    const int depth = options.depth;
    const bool gray = options.color_model == BmpColorModel::Gray;
    const std::uint64_t row_size = (std::uint64_t{static_cast<unsigned>(depth)} * width + 31) / 32 * 4;
    const std::size_t w = width;
    const std::size_t h = height;

    const std::uint64_t header_area = os2 ? 26 : depth == 32 ? 122 : 54;
    // Uncompressed sizes are known before any pixel is touched.
    if (!options.rle && header_area + row_size * h > 0xFFFFFFFFull)
        return encode_failure("the image is too large for BMP: lower the resolution");

    std::vector<quantize::Rgb8> palette;
    Bytes data;
    if (depth <= 8) {
        quantize::PaletteOptions reduce;
        reduce.matte = quantize::Rgb8{255, 255, 255};
        reduce.colors = static_cast<std::uint16_t>(1u << depth);
        reduce.transparency = false;
        reduce.dither = palette_options.dither;
        reduce.dither_amount = palette_options.dither_amount;
        reduce.reduction = palette_options.reduction;
        if (gray) reduce.reduction = quantize::Reduction::Gray;
        if (depth == 1) reduce.reduction = quantize::Reduction::BlackWhite;
        quantize::PaletteImage image = quantize::quantize_locked(pixels, width, height, reduce, {});
        palette = std::move(image.palette);
        if (options.rle) {
            data = rle_stream(image.indexes, w, h, depth);
        } else {
            const std::vector<std::uint8_t> packed =
                png::pack(image.indexes, width, height, static_cast<std::uint8_t>(depth));
            const std::size_t packed_row = (w * static_cast<std::size_t>(depth) + 7) / 8;
            data.assign(static_cast<std::size_t>(row_size * h), 0);
            for (std::size_t k = 0; k < h; ++k) {
                const std::size_t y = options.flip_rows ? k : h - 1 - k;
                std::copy_n(packed.data() + y * packed_row, packed_row, data.data() + k * row_size);
            }
        }
    } else {
        data.assign(static_cast<std::size_t>(row_size * h), 0);
        for (std::size_t k = 0; k < h; ++k) {
            const std::size_t y = options.flip_rows ? k : h - 1 - k;
            const std::uint8_t* src = pixels.data() + y * w * 4;
            std::uint8_t* dst = data.data() + k * row_size;
            for (std::size_t x = 0; x < w; ++x, src += 4) {
                if (depth == 32) {
                    std::uint8_t r = src[0], g = src[1], b = src[2];
                    if (gray) r = g = b = luma(r, g, b);
                    *dst++ = b;
                    *dst++ = g;
                    *dst++ = r;
                    *dst++ = src[3];
                    continue;
                }
                std::uint8_t r = on_white_rounded(src[0], src[3]);
                std::uint8_t g = on_white_rounded(src[1], src[3]);
                std::uint8_t b = on_white_rounded(src[2], src[3]);
                if (gray) r = g = b = luma(r, g, b);
                if (depth == 24) {
                    *dst++ = b;
                    *dst++ = g;
                    *dst++ = r;
                } else {
                    const unsigned v = (r / 8u) << 10 | (g / 8u) << 5 | (b / 8u);
                    *dst++ = static_cast<std::uint8_t>(v);
                    *dst++ = static_cast<std::uint8_t>(v >> 8);
                }
            }
        }
    }

    const std::uint64_t entries = depth > 8 ? 0 : os2 ? (std::uint64_t{1} << depth) : palette.size();
    const std::uint64_t offset = header_area + entries * (os2 ? 3 : 4);
    const std::uint64_t file_size = offset + data.size();
    if (file_size > 0xFFFFFFFFull) return encode_failure("the image is too large for BMP: lower the resolution");

    Bytes out;
    out.reserve(static_cast<std::size_t>(file_size));
    put_text(out, "BM");
    put_u32le(out, static_cast<std::uint32_t>(file_size));
    put_u32le(out, 0);
    put_u32le(out, static_cast<std::uint32_t>(offset));
    if (os2) {
        put_u32le(out, 12);
        put_u16le(out, width);
        put_u16le(out, height);
        put_u16le(out, 1);
        put_u16le(out, static_cast<std::uint32_t>(depth));
        for (std::uint64_t i = 0; i < entries; ++i) {
            const quantize::Rgb8 c = i < palette.size() ? palette[i] : quantize::Rgb8{0, 0, 0};
            out.insert(out.end(), {c[2], c[1], c[0]});
        }
    } else {
        double per_metre = std::round(ppi / 0.0254);
        if (!(per_metre >= 1.0)) per_metre = 1.0;
        const auto resolution = static_cast<std::uint32_t>(std::min(per_metre, 2147483647.0));
        const std::uint32_t compression = depth == 32 ? 3 : !options.rle ? 0 : depth == 8 ? 1 : 2;
        put_u32le(out, depth == 32 ? 108 : 40);
        put_u32le(out, width);
        put_u32le(out, options.flip_rows ? static_cast<std::uint32_t>(-static_cast<std::int64_t>(height)) : height);
        put_u16le(out, 1);
        put_u16le(out, static_cast<std::uint32_t>(depth));
        put_u32le(out, compression);
        put_u32le(out, static_cast<std::uint32_t>(data.size()));
        put_u32le(out, resolution);
        put_u32le(out, resolution);
        put_u32le(out, static_cast<std::uint32_t>(entries));
        put_u32le(out, 0);
        if (depth == 32) {
            put_u32le(out, 0x00FF0000u);
            put_u32le(out, 0x0000FF00u);
            put_u32le(out, 0x000000FFu);
            put_u32le(out, 0xFF000000u);
            put_text(out, "BGRs");
            out.insert(out.end(), 48, 0);
        }
        for (const quantize::Rgb8& c : palette) out.insert(out.end(), {c[2], c[1], c[0], 0});
    }
    put_bytes(out, data);
    return out;
}

}  // namespace tarnolite_render::encode::bmp
