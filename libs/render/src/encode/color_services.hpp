// What the encoders need from colour management: the separation of sRGB
// colours into the working CMYK space (with the settings' intent and
// black-point compensation), and the bytes of the profile that an image in a
// colour model carries.
#pragma once

#include <array>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "tarnolite/color/cms/cms.hpp"
#include "tarnolite/render/encode/encode_error.hpp"

namespace tarnolite_render::encode {

// sRGB components 0..1 into C, M, Y, K of the engine's working CMYK space,
// nominally 0..1 (callers clamp).
std::array<float, 4> srgb_to_working_cmyk(const tarnolite_color::cms::Cms& cms, float r, float g, float b);

// The bytes of the named ICC profile, or the colour-management error's text.
std::expected<std::optional<Bytes>, std::string> icc_profile_bytes(std::string_view name);

}  // namespace tarnolite_render::encode
