#include "encode/pixel_prep.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace tarnolite_render::encode {
namespace {

const std::array<float, 256>& linear_table() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (std::size_t i = 0; i < 256; ++i) {
            const float v = static_cast<float>(i) / 255.0f;
            t[i] = v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
        }
        return t;
    }();
    return table;
}

}  // namespace

std::vector<std::uint8_t> straight_copy(std::span<const std::uint8_t> premultiplied) {
    std::vector<std::uint8_t> out(premultiplied.begin(), premultiplied.end());
    for (std::size_t i = 0; i + 3 < out.size(); i += 4) {
        const unsigned a = out[i + 3];
        if (a == 0 || a == 255) continue;
        for (std::size_t k = 0; k < 3; ++k)
            out[i + k] = static_cast<std::uint8_t>(std::min(255u, (out[i + k] * 255u + a / 2) / a));
    }
    return out;
}

std::uint8_t luminance_gray(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    const std::array<float, 256>& lin = linear_table();
    const float y = 0.2126f * lin[r] + 0.7152f * lin[g] + 0.0722f * lin[b];
    float v = y <= 0.0031308f ? 12.92f * y : 1.055f * std::pow(std::max(y, 0.0f), 1.0f / 2.4f) - 0.055f;
    v = std::clamp(v, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(std::clamp(std::round(v * 255.0f), 0.0f, 255.0f));
}

}  // namespace tarnolite_render::encode
