// The JSON form of a chart record, written only inside its node's "graph"
// key: 35 camelCase keys in declaration order, some always written (absent
// axis ends of the left axis as null), others only when they differ from the
// default; a record is read from an object by key or an array by position,
// every key optional.
#pragma once

#include <optional>
#include <string_view>

#include "tarnolite/doc/graph.hpp"
#include "tarnolite/json/fwd.hpp"

namespace tarnolite_doc::graph {

std::string_view graph_kind_name(GraphKind kind);
std::string_view tick_length_name(TickLength length);
std::string_view value_axis_side_name(ValueAxisSide side);

[[nodiscard]] tarnolite_json::Result<GraphKind> read_graph_kind(tarnolite_json::ValueRef v);
[[nodiscard]] tarnolite_json::Result<TickLength> read_tick_length(tarnolite_json::ValueRef v);
[[nodiscard]] tarnolite_json::Result<ValueAxisSide> read_value_axis_side(tarnolite_json::ValueRef v);
[[nodiscard]] tarnolite_json::Result<SeriesPaint> read_series_paint(tarnolite_json::ValueRef v);
void write_series_paint(tarnolite_json::Writer& w, const SeriesPaint& paint);

[[nodiscard]] tarnolite_json::Result<GraphSpec> read_graph_spec(tarnolite_json::ValueRef v);
void write_graph_spec(tarnolite_json::Writer& w, const GraphSpec& spec);

}  // namespace tarnolite_doc::graph
