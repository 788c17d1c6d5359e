// The JSON form of repeat settings and tile types.
//
// A repeat kind is tagged by "type": "radial" (instances, radius, center,
// reverseOverlap, startAngle, endAngle), "grid" (hSpacing, vSpacing, rows,
// cols, gridType, flipRows, flipCols) or "mirror" (angle, center); every field
// is always written, points as {"x", "y"}. A tile type is tagged by "type"
// too, the brick layouts carrying their "offset". A repeat node's payload
// holds "kind" and its "source" art.
#pragma once

#include "tarnolite/doc/repeat.hpp"
#include "tarnolite/json/fwd.hpp"

namespace tarnolite_doc::pattern {

[[nodiscard]] tarnolite_json::Result<TileType> read_tile_type(tarnolite_json::ValueRef v);
void write_tile_type(tarnolite_json::Writer& w, const TileType& tile);

[[nodiscard]] tarnolite_json::Result<RepeatKind> read_repeat_kind(tarnolite_json::ValueRef v);
void write_repeat_kind(tarnolite_json::Writer& w, const RepeatKind& kind);

// `RepeatSpec::deserialize`: the payload of a repeat node kind, its source
// read by the child-list reader.
[[nodiscard]] tarnolite_json::Result<RepeatSpec> read_repeat_spec(tarnolite_json::ValueRef v);
// The repeat record's keys inside the kind object the caller has opened; fails only
// where writing a source node fails.
[[nodiscard]] tarnolite_json::Result<void> write_repeat_spec_fields(tarnolite_json::Writer& w, const RepeatSpec& spec);

}  // namespace tarnolite_doc::pattern
