// Telling raster formats apart by their first bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tarnolite_codec {

// The raster format the leading bytes announce, by the codec's name for it
// ("png", "jpeg", "gif", "webp", "tiff", "bmp", "ico", "qoi", "hdr",
// "openexr", "dds", "farbfeld", "pnm", "avif"), or none. Only the signature is
// looked at: the rest of the file may still be damaged.
std::optional<std::string_view> sniff_image_format(std::span<const std::uint8_t> bytes);

}  // namespace tarnolite_codec
