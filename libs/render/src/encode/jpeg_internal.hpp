// The JPEG encoding step once the samples are checked and the profile is
// known (empty: none embedded); tests reach it to embed profiles of their own.
#pragma once

#include <optional>
#include <span>

#include "tarnolite/render/encode/jpeg.hpp"

namespace tarnolite_render::encode::jpeg {

[[nodiscard]] EncodeResult<Bytes> encode_with_profile(std::span<const std::uint8_t> samples, std::uint32_t width,
                                                      std::uint32_t height, std::uint8_t quality,
                                                      std::optional<double> ppi, const JpegOptions& options,
                                                      std::span<const std::uint8_t> profile);

}  // namespace tarnolite_render::encode::jpeg
