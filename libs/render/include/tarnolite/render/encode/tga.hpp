// The Targa writer: uncompressed true-colour files of straight RGBA pixels at
// 16 (one alpha bit), 24 (on white) or 32 bits a pixel, bottom row first, with
// the version 2 footer.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "tarnolite/render/encode/encode_error.hpp"

namespace tarnolite_render::encode::tga {

struct TgaOptions {
    // 16, 24 or 32.
    std::uint8_t depth = 24;

    bool operator==(const TgaOptions&) const = default;

    // "Targa depth {}: 16, 24 or 32 bits per pixel", or none.
    std::optional<std::string> check() const;
};

[[nodiscard]] EncodeResult<Bytes> encode(std::span<const std::uint8_t> pixels, std::uint32_t width,
                                         std::uint32_t height, const TgaOptions& options);

}  // namespace tarnolite_render::encode::tga
