// Pattern swatch definitions (tile, tile type, art and editing options) and
// the state of the pattern editing mode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tarnolite/doc/node_fwd.hpp"
#include "tarnolite/doc/node_id.hpp"
#include "tarnolite/doc/repeat.hpp"
#include "tarnolite/geom/rect.hpp"

namespace tarnolite_doc::pattern {

struct Overlap {
    bool right_in_front = false;
    bool bottom_in_front = false;
    bool operator==(const Overlap&) const = default;
};

struct PatternDef {
    std::string name;
    tarnolite_geom::Rect tile;
    TileType tile_type;
    // The art of one tile, in stacking order.
    node::ChildList art;
    Overlap overlap;
    bool size_tile_to_art = false;
    double h_spacing = 0.0;
    double v_spacing = 0.0;
    std::uint32_t copies = 5;
    float dim_copies = 70.0f;
    bool show_tile_edge = true;
    bool show_swatch_bounds = false;

    // Field by field; the art by content.
    bool operator==(const PatternDef& other) const;

    // A pattern swatch of that name and art, its tile the art's bounds (0, 0
    // to 10, 10 without art), every other setting at its default.
    static PatternDef with_art(std::string name, node::ChildList art);
};

struct PatternEdit {
    std::string pattern;
    node::NodeId layer;
    std::optional<PatternDef> original;
    bool operator==(const PatternEdit&) const = default;
};

}  // namespace tarnolite_doc::pattern
