// The parametric shape kept on a path node (rectangle with corners, ellipse
// with pie, polygon, line, or a path with live corners) and its geometry.
#pragma once

#include <array>
#include <cstdint>
#include <variant>
#include <vector>

#include "tarnolite/geom/affine.hpp"
#include "tarnolite/geom/corner_kind.hpp"
#include "tarnolite/geom/path_data.hpp"
#include "tarnolite/geom/point.hpp"

namespace tarnolite_doc::node {

using tarnolite_geom::shapes::CornerKind;

struct LiveShape {
    struct Rectangle {
        double w = 0.0;
        double h = 0.0;
        // top-left, top-right, bottom-right, bottom-left, in the own frame
        std::array<double, 4> radii{};
        std::array<CornerKind, 4> kinds{};
        tarnolite_geom::Affine xf;
        bool operator==(const Rectangle&) const = default;
    };
    struct Ellipse {
        double w = 0.0;
        double h = 0.0;
        std::array<double, 2> pie{0.0, 360.0};
        tarnolite_geom::Affine xf;
        bool operator==(const Ellipse&) const = default;
    };
    struct Polygon {
        double radius = 0.0;
        std::uint32_t sides = 6;
        tarnolite_geom::Affine xf;
        std::vector<double> radii;
        std::vector<CornerKind> kinds;
        bool operator==(const Polygon&) const = default;
    };
    struct Line {
        tarnolite_geom::Point a;
        tarnolite_geom::Point b;
        bool operator==(const Line&) const = default;
    };
    struct Path {
        tarnolite_geom::path::PathData base;
        std::vector<double> radii;
        std::vector<CornerKind> kinds;
        bool operator==(const Path&) const = default;
    };

    std::variant<Rectangle, Ellipse, Polygon, Line, Path> value{Rectangle{}};

    // Applies `m` to the shape's parameters; true when corner radii were
    // rescaled or a rectangle's scale folded, so the outline must be rebuilt.
    bool transform(const tarnolite_geom::Affine& m);
    // Folds a rectangle's axis scales into its size and radii (rectangles only).
    bool fold_scale();
    // The shape's outline with its corners.
    tarnolite_geom::path::PathData to_path() const;
    // The corner radii the live shape cuts (rectangle, polygon, path shapes).
    std::vector<double>* corner_radii();
    bool any_radius_positive() const;

    bool operator==(const LiveShape&) const = default;
};

// True when every corner kind is `round` (an empty list included).
bool all_round(const std::vector<CornerKind>& kinds);
bool all_round(const std::array<CornerKind, 4>& kinds);

}  // namespace tarnolite_doc::node
