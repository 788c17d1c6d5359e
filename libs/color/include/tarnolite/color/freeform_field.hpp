// The colour of a freeform gradient at any position: inside a point's spread
// radius only the covering points count, by depth; elsewhere every point
// counts by the inverse square of its distance beyond its radius. Colour
// lines are not part of it. The renderer and the SVG writer sample it.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "tarnolite/color/freeform.hpp"

namespace tarnolite_color::freeform {

struct Field {
    struct Source {
        tarnolite_geom::Point at{};
        double radius = 0.0;
        std::array<float, 4> rgba{};
    };
    std::vector<Source> sources{};
    double tolerance = 0.0;

    // Red, green, blue and opacity; all 0 where no source has weight.
    std::array<float, 4> sample(tarnolite_geom::Point q) const;
};

// The field of the freeform's points, their colours converted by `convert`;
// `spread` is the length a point's spread of 1 reaches (half the longer side
// of the painted box).
Field field_with(const Freeform& freeform, double spread,
                 const std::function<std::array<float, 3>(const Color&)>& convert);

}  // namespace tarnolite_color::freeform
