// Repeat objects (radial, grid, mirror): the layout of the copies of their
// source art, and the tile types they share with pattern definitions.
#pragma once

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "tarnolite/doc/node_fwd.hpp"
#include "tarnolite/geom/affine.hpp"
#include "tarnolite/geom/point.hpp"
#include "tarnolite/geom/rect.hpp"

namespace tarnolite_doc::appearance {
struct Appearance;
}

namespace tarnolite_doc::pattern {

struct TileType {
    struct Grid {
        bool operator==(const Grid&) const = default;
    };
    struct BrickByRow {
        double offset = 0.5;
        bool operator==(const BrickByRow&) const = default;
    };
    struct BrickByColumn {
        double offset = 0.5;
        bool operator==(const BrickByColumn&) const = default;
    };
    struct HexByColumn {
        bool operator==(const HexByColumn&) const = default;
    };
    struct HexByRow {
        bool operator==(const HexByRow&) const = default;
    };
    std::variant<Grid, BrickByRow, BrickByColumn, HexByColumn, HexByRow> value{Grid{}};
    bool operator==(const TileType&) const = default;
};

struct RepeatKind {
    struct Radial {
        std::uint32_t instances = 8;
        double radius = 0.0;
        tarnolite_geom::Point center;
        bool reverse_overlap = false;
        double start_angle = 0.0;
        double end_angle = 360.0;
        bool operator==(const Radial&) const = default;
    };
    struct Grid {
        double h_spacing = 0.0;
        double v_spacing = 0.0;
        std::uint32_t rows = 3;
        std::uint32_t cols = 3;
        TileType grid_type;
        bool flip_rows = false;
        bool flip_cols = false;
        bool operator==(const Grid&) const = default;
    };
    struct Mirror {
        double angle = 90.0;
        tarnolite_geom::Point center;
        bool operator==(const Mirror&) const = default;
    };
    std::variant<Radial, Grid, Mirror> value{Radial{}};
    bool operator==(const RepeatKind&) const = default;
};

// The repeat node's payload; `source` is its child list.
struct RepeatSpec {
    RepeatKind kind;
    node::ChildList source;

    // The kind, then the source nodes by content.
    bool operator==(const RepeatSpec& other) const;
};

// One transform per copy of the repeat, placed from the bounds of the source
// art; none without bounds.
std::vector<tarnolite_geom::Affine> repeat_transforms(const RepeatKind& kind,
                                                      const std::optional<tarnolite_geom::Rect>& source_bounds);

// Premultiplies the transform of every pattern paint of the appearance by `a`.
void transform_pattern_paints(appearance::Appearance& appearance, const tarnolite_geom::Affine& a);

}  // namespace tarnolite_doc::pattern
