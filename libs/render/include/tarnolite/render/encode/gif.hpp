// The GIF writer: one palette image as a GIF89a stream of one frame (no loop
// or comment extension), through giflib. The stream always ends with the
// trailer byte 0x3B, in front of which Save for Web may put a comment.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tarnolite/render/encode/encode_error.hpp"
#include "tarnolite/render/encode/quantize.hpp"

namespace tarnolite_render::encode::gif {

// The GIF file of a palette image, its rows interlaced on request.
[[nodiscard]] EncodeResult<Bytes> encode(const quantize::PaletteImage& image, bool interlaced);

// The index rows (of `width` bytes, the last possibly shorter) in the order of
// the four interlace passes: every 8th row from 0, every 8th from 4, every 4th
// from 2, every 2nd from 1.
std::vector<std::uint8_t> interlace(std::span<const std::uint8_t> indexes, std::uint32_t width);

}  // namespace tarnolite_render::encode::gif
