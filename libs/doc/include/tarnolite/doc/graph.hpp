// The chart record held by the group node that is a chart: its kind, plot
// rectangle, data, per-series kinds and paints, and the options of its axes,
// ticks, labels and point marks. A plain value: copies are deep, equality
// compares every field (numbers by value, so a NaN never equals and 0 equals
// -0).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tarnolite/color/paint.hpp"
#include "tarnolite/geom/rect.hpp"

namespace tarnolite_doc::graph {

// Declared in the order of their JSON names: "column", "stackedColumn", "bar",
// "stackedBar", "line", "area", "scatter", "pie", "radar".
enum class GraphKind : std::uint8_t { Column, StackedColumn, Bar, StackedBar, Line, Area, Scatter, Pie, Radar };

// "none", "short", "full".
enum class TickLength : std::uint8_t { None, Short, Full };

// "left", "right", "both".
enum class ValueAxisSide : std::uint8_t { Left, Right, Both };

// What one series was painted with; absent fields leave the generator's look.
struct SeriesPaint {
    std::optional<tarnolite_color::Paint> fill;
    std::optional<tarnolite_color::Paint> stroke;
    std::optional<double> stroke_width;

    bool operator==(const SeriesPaint&) const = default;
};

struct GraphSpec {
    std::vector<SeriesPaint> series_paints;
    GraphKind kind = GraphKind::Column;
    std::vector<std::optional<GraphKind>> series_kinds;
    tarnolite_geom::Rect rect{0.0, 0.0, 200.0, 150.0};
    std::vector<std::string> series;
    std::vector<std::string> categories;
    // One row per category, one value per series; a blank cell holds 0.
    std::vector<std::vector<double>> rows{{1.0}};
    // (row, column) of the cells that hold no value.
    std::vector<std::array<std::uint64_t, 2>> blanks;
    double column_width = 90.0;
    double cluster_width = 80.0;
    bool legend = true;
    std::uint64_t ticks = 0;
    std::optional<double> axis_min;
    std::optional<double> axis_max;
    ValueAxisSide value_axis = ValueAxisSide::Left;
    bool separate_scales = false;
    std::vector<std::uint64_t> right_series;
    std::uint64_t right_ticks = 0;
    std::optional<double> right_axis_min;
    std::optional<double> right_axis_max;
    TickLength tick_length = TickLength::Short;
    std::uint64_t tick_marks = 1;
    TickLength right_tick_length = TickLength::Short;
    std::uint64_t right_tick_marks = 1;
    TickLength category_tick_length = TickLength::None;
    std::uint64_t category_tick_marks = 1;
    bool ticks_between_labels = false;
    std::string prefix;
    std::string suffix;
    std::string right_prefix;
    std::string right_suffix;
    bool mark_points = true;
    bool connect_points = true;
    bool edge_to_edge = false;
    // Bounds of the art as last generated.
    std::optional<tarnolite_geom::Rect> placed;

    bool operator==(const GraphSpec&) const = default;
};

}  // namespace tarnolite_doc::graph
