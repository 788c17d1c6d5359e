// Gradient mesh objects: a grid of coloured points with curve handles.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "tarnolite/color/color.hpp"
#include "tarnolite/geom/point.hpp"
#include "tarnolite/geom/rect.hpp"

namespace tarnolite_doc::live {

struct MeshPoint {
    tarnolite_geom::Point p;
    tarnolite_color::Color color;
    float opacity = 1.0f;
    // Offsets from `p`: toward the next column, previous column, next row, previous row.
    std::array<tarnolite_geom::Vec2, 4> handles{};
    bool operator==(const MeshPoint&) const = default;
};

struct GradientMesh {
    std::uint32_t rows = 0;
    std::uint32_t cols = 0;
    // (rows + 1) × (cols + 1) points, row by row.
    std::vector<MeshPoint> points;

    // The box of every point and its handle ends; none without points.
    std::optional<tarnolite_geom::Rect> bounds() const;

    bool operator==(const GradientMesh&) const = default;
};

}  // namespace tarnolite_doc::live
