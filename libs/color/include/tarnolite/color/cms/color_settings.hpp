// The colour settings the colour-management engine is built from: working
// space names, rendering intent and black-point compensation.
#pragma once

#include <string>

#include "tarnolite/color/cms/intent.hpp"

namespace tarnolite_color::cms {

inline constexpr const char* SRGB_PROFILE_NAME = "sRGB IEC61966-2.1";
inline constexpr const char* GENERIC_CMYK_PROFILE_NAME = "Tarnolite Generic CMYK (SWOP-like)";
inline constexpr const char* DEVICE_CMYK_PROFILE_NAME = "Device CMYK (uncalibrated)";

struct ColorSettings {
    std::string rgb = SRGB_PROFILE_NAME;
    std::string cmyk = GENERIC_CMYK_PROFILE_NAME;
    Intent intent = Intent::RelativeColorimetric;
    bool bpc = true;
    bool operator==(const ColorSettings&) const = default;
};

}  // namespace tarnolite_color::cms
