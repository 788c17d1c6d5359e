// Any bytes give a profile or an error, never a crash, a hang or an
// allocation past the profile limits; a profile that parses converts.
#include <cstddef>
#include <cstdint>
#include <span>

#include "tarnolite/color/cms/icc.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto profile = tarnolite_color::cms::icc::IccProfile::from_bytes(std::nullopt, std::span(data, size));
    if (!profile) return 0;
    const float components[4] = {0.25f, 0.5f, 0.75f, 0.1f};
    (void)(*profile)->to_srgb(components, tarnolite_color::cms::Intent::RelativeColorimetric);
    (void)(*profile)->from_srgb({0.2f, 0.4f, 0.6f}, tarnolite_color::cms::Intent::Perceptual);
    return 0;
}
