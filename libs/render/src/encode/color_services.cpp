#include "encode/color_services.hpp"

#include <algorithm>

namespace tarnolite_render::encode {

// Stand-in: plain black generation from the sRGB components.
std::array<float, 4> srgb_to_working_cmyk(const tarnolite_color::cms::Cms&, float r, float g, float b) {
    const float k = 1.0f - std::max({r, g, b});
    if (k >= 1.0f) return {0.0f, 0.0f, 0.0f, 1.0f};
    const float d = 1.0f - k;
    return {(1.0f - r - k) / d, (1.0f - g - k) / d, (1.0f - b - k) / d, k};
}

// Stand-in: no profile bytes yet, so nothing is embedded.
std::expected<std::optional<Bytes>, std::string> icc_profile_bytes(std::string_view) { return std::nullopt; }

}  // namespace tarnolite_render::encode
