#include "tarnolite/render/encode/tga.hpp"

#include <fmt/format.h>

#include "encode/bytes_out.hpp"
#include "encode/pixel_prep.hpp"

namespace tarnolite_render::encode::tga {

std::optional<std::string> TgaOptions::check() const {
    if (depth != 16 && depth != 24 && depth != 32)
        return fmt::format("Targa depth {}: 16, 24 or 32 bits per pixel", depth);
    return std::nullopt;
}

EncodeResult<Bytes> encode(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height,
                           const TgaOptions& options) {
    if (auto problem = options.check()) return encode_failure(std::move(*problem));
    if (width > 65535 || height > 65535)
        return encode_failure(fmt::format(
            "{} × {} pixels is too large for Targa (at most 65535 pixels a side): lower the resolution", width, height));
    if (width == 0 || height == 0 || pixels.size() != std::size_t{width} * height * 4)
        return encode_failure("Targa encoding failed: the pixel buffer doesn't match the image size");

    const unsigned depth = options.depth;
    Bytes out;
    out.reserve(18 + std::size_t{width} * height * (depth / 8) + 26);
    out.insert(out.end(), {0, 0, 2, 0, 0, 0, 0, 0});
    put_u16le(out, 0);
    put_u16le(out, 0);
    put_u16le(out, width);
    put_u16le(out, height);
    put_u8(out, depth);
    put_u8(out, depth == 16 ? 1 : depth == 32 ? 8 : 0);
    for (std::size_t k = 0; k < height; ++k) {
        const std::uint8_t* p = pixels.data() + (height - 1 - k) * std::size_t{width} * 4;
        for (std::size_t x = 0; x < width; ++x, p += 4) {
            if (depth == 16) {
                const unsigned v = p[3] >= 128 ? 0x8000u | (p[0] / 8u) << 10 | (p[1] / 8u) << 5 | (p[2] / 8u) : 0u;
                put_u16le(out, v);
            } else if (depth == 24) {
                out.insert(out.end(), {on_white_rounded(p[2], p[3]), on_white_rounded(p[1], p[3]),
                                       on_white_rounded(p[0], p[3])});
            } else {
                out.insert(out.end(), {p[2], p[1], p[0], p[3]});
            }
        }
    }
    put_u32le(out, 0);
    put_u32le(out, 0);
    put_text(out, "TRUEVISION-XFILE");
    out.push_back('.');
    out.push_back(0);
    return out;
}

}  // namespace tarnolite_render::encode::tga
