// The size of an image read from its header alone, through the format's own
// library: for files kept byte for byte, whose pixels are decoded only when
// drawn. Each failure is the library's own complaint after the format's name
// ("PNG: ...").
#pragma once

#include <cstdint>
#include <span>

#include "tarnolite/base/reader_error.hpp"
#include "tarnolite/codec/image.hpp"

namespace tarnolite_codec {

using tarnolite_base::ReadResult;

[[nodiscard]] ReadResult<ImageSize> png_size(std::span<const std::uint8_t> bytes);
[[nodiscard]] ReadResult<ImageSize> jpeg_size(std::span<const std::uint8_t> bytes);
[[nodiscard]] ReadResult<ImageSize> gif_size(std::span<const std::uint8_t> bytes);
[[nodiscard]] ReadResult<ImageSize> webp_size(std::span<const std::uint8_t> bytes);

}  // namespace tarnolite_codec
