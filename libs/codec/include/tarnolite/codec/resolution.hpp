// The resolution a raster file declares, and writing one into PNG bytes.
// Files are told apart by their first bytes: PNG (pHYs), JPEG (JFIF, then
// Exif), TIFF, WebP (its Exif chunk), BMP and PSD/PSB. A resolution counts
// only when both values are finite and lie within 1 and 100000 pixels per
// inch. Nothing here fails: a file that says nothing, or says it in damaged
// bytes, declares no resolution.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "tarnolite/codec/image.hpp"

namespace tarnolite_codec::ppi {

std::optional<Resolution> resolution(std::span<const std::uint8_t> bytes);
// A TIFF structure: header and directories.
std::optional<Resolution> tiff(std::span<const std::uint8_t> bytes);
std::optional<Resolution> webp(std::span<const std::uint8_t> bytes);
// The PNG with one pHYs chunk right after IHDR (replacing any other); bytes
// it cannot place a chunk into come back unchanged.
std::vector<std::uint8_t> with_png_resolution(std::span<const std::uint8_t> png, double x, double y);

}  // namespace tarnolite_codec::ppi
