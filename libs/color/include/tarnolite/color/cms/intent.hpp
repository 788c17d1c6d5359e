// ICC rendering intents, numbered as in ICC profiles, and the colour space
// of a profile.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tarnolite_color::cms {

enum class Intent : std::uint8_t {
    Perceptual = 0,
    RelativeColorimetric = 1,
    Saturation = 2,
    AbsoluteColorimetric = 3,
};

// Lenient: ASCII case folded, spaces, underscores and hyphens dropped, then
// one of "perceptual", "relative", "relativecolorimetric", "saturation",
// "absolute", "absolutecolorimetric".
std::optional<Intent> parse_intent(std::string_view text);
// "relativeColorimetric" and its kin: the JSON form.
std::string_view intent_json(Intent intent);
// Strict JSON reading: exactly one of the four JSON texts.
std::optional<Intent> intent_from_json(std::string_view text);
// "RelativeColorimetric" and its kin: the display form.
std::string_view intent_name(Intent intent);

enum class ProfileKind : std::uint8_t { Rgb = 0, Cmyk = 1, Gray = 2 };

// "rgb", "cmyk", "gray".
std::string_view profile_kind_json(ProfileKind kind);
// "Rgb", "Cmyk", "Gray".
std::string_view profile_kind_name(ProfileKind kind);
// 3, 4, 1.
std::size_t channel_count(ProfileKind kind);

}  // namespace tarnolite_color::cms
