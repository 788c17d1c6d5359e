// The shapes of the performance budget's synthetic document: from random
// state 42, an ellipse, a rectangle and a five-pointed star in turn, spread
// over 1600 × 1200 points.
#pragma once

#include <cstdint>
#include <vector>

#include "tarnolite/geom/path_data.hpp"
#include "tarnolite/geom/shapes.hpp"

namespace pathops_bench {

inline std::vector<tarnolite_geom::path::PathData> synthetic_shapes(std::size_t count) {
    namespace shapes = tarnolite_geom::shapes;
    std::uint64_t state = 42;
    auto fraction = [&] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return double(state % 1000000) / 1000000.0;
    };
    std::vector<tarnolite_geom::path::PathData> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const tarnolite_geom::Point c{fraction() * 1600, fraction() * 1200};
        const double r = fraction() * 22 + 3;
        for (int k = 0; k < 3; ++k) fraction();  // the colour
        switch (i % 3) {
            case 0: out.push_back(shapes::ellipse({c.x - r, c.y - r, c.x + r, c.y + r})); break;
            case 1: out.push_back(shapes::rectangle({c.x, c.y, c.x + 2 * r, c.y + r})); break;
            default: out.push_back(shapes::star(c, r, r * 0.5, 5, 0.0)); break;
        }
    }
    return out;
}

}  // namespace pathops_bench
