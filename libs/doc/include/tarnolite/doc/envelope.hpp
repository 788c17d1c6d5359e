// Envelope distortion records: the distortion kind (a warp style, a mesh of
// grid points with handles, or the outline of a top object) and the options.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "tarnolite/geom/path_data.hpp"
#include "tarnolite/geom/point.hpp"

namespace tarnolite_doc::live {

struct EnvelopeKind {
    struct Warp {
        std::string style;
        double bend = 0.0;
        double h = 0.0;
        double v = 0.0;
        bool horizontal = true;
        bool operator==(const Warp&) const = default;
    };
    struct Mesh {
        std::uint32_t rows = 0;
        std::uint32_t cols = 0;
        std::vector<tarnolite_geom::Point> points;
        // Per point: toward the next column, previous column, next row, previous row.
        std::vector<std::array<tarnolite_geom::Vec2, 4>> handles;
        bool operator==(const Mesh&) const = default;
    };
    struct TopObject {
        tarnolite_geom::path::PathData path;
        bool operator==(const TopObject&) const = default;
    };

    std::variant<Warp, Mesh, TopObject> value{Warp{}};
    bool operator==(const EnvelopeKind&) const = default;
};

enum class PreserveShape : std::uint8_t { ClippingMask, Transparency };

struct EnvelopeOptions {
    bool anti_alias = true;
    PreserveShape preserve_shape = PreserveShape::ClippingMask;
    bool distort_appearance = false;
    bool distort_linear_gradients = false;
    bool distort_pattern_fills = false;
    bool operator==(const EnvelopeOptions&) const = default;
};

}  // namespace tarnolite_doc::live
