#include "tarnolite/render/rendered.hpp"

#include <algorithm>

namespace tarnolite_render {

std::vector<std::uint8_t> Rendered::to_straight() const {
    std::vector<std::uint8_t> out = pixels;
    for (std::size_t i = 0; i + 3 < out.size(); i += 4) {
        const unsigned a = out[i + 3];
        if (a == 0 || a == 255) continue;
        for (std::size_t k = 0; k < 3; ++k)
            out[i + k] = static_cast<std::uint8_t>(std::min(255u, (out[i + k] * 255u + a / 2) / a));
    }
    return out;
}

}  // namespace tarnolite_render
