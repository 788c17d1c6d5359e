#include "tarnolite/doc/graph_json.hpp"

#include "record_json.hpp"

namespace tarnolite_doc::graph {

using namespace json_detail;

namespace {

constexpr std::string_view KINDS[] = {"column", "stackedColumn", "bar", "stackedBar", "line",
                                      "area",   "scatter",       "pie", "radar"};
constexpr std::string_view TICK_LENGTHS[] = {"none", "short", "full"};
constexpr std::string_view SIDES[] = {"left", "right", "both"};

constexpr std::string_view PAINT_KEYS[] = {"fill", "stroke", "strokeWidth"};
constexpr RecordShape SERIES_PAINT{"SeriesPaint", PAINT_KEYS, 0};

enum Key : std::size_t {
    SERIES_PAINTS, KIND, SERIES_KINDS, RECT, SERIES, CATEGORIES, ROWS, BLANKS, COLUMN_WIDTH, CLUSTER_WIDTH, LEGEND,
    TICKS, AXIS_MIN, AXIS_MAX, VALUE_AXIS, SEPARATE_SCALES, RIGHT_SERIES, RIGHT_TICKS, RIGHT_AXIS_MIN, RIGHT_AXIS_MAX,
    TICK_LENGTH, TICK_MARKS, RIGHT_TICK_LENGTH, RIGHT_TICK_MARKS, CATEGORY_TICK_LENGTH, CATEGORY_TICK_MARKS,
    TICKS_BETWEEN_LABELS, PREFIX, SUFFIX, RIGHT_PREFIX, RIGHT_SUFFIX, MARK_POINTS, CONNECT_POINTS, EDGE_TO_EDGE, PLACED,
    KEY_COUNT,
};
constexpr std::string_view KEYS[KEY_COUNT] = {
    "seriesPaints", "kind", "seriesKinds", "rect", "series", "categories", "rows", "blanks", "columnWidth",
    "clusterWidth", "legend", "ticks", "axisMin", "axisMax", "valueAxis", "separateScales", "rightSeries",
    "rightTicks", "rightAxisMin", "rightAxisMax", "tickLength", "tickMarks", "rightTickLength", "rightTickMarks",
    "categoryTickLength", "categoryTickMarks", "ticksBetweenLabels", "prefix", "suffix", "rightPrefix",
    "rightSuffix", "markPoints", "connectPoints", "edgeToEdge", "placed",
};
constexpr RecordShape GRAPH{"GraphSpec", KEYS, 0};

Result<std::array<std::uint64_t, 2>> read_blank(ValueRef v) {
    constexpr std::string_view EXPECTED = "an array of length 2";
    if (!v.is_array()) return std::unexpected(v.invalid_type(EXPECTED));
    std::array<std::uint64_t, 2> out{};
    tarnolite_json::SequenceReader elements(v);
    for (std::size_t i = 0; i < 2; ++i) {
        const std::optional<ValueRef> e = elements.next();
        if (!e) return std::unexpected(v.invalid_length(i, EXPECTED));
        out[i] = TARNOLITE_TRY(tarnolite_json::read_u64(*e));
    }
    TARNOLITE_TRY(no_surplus(v, elements.consumed(), 2));
    return out;
}

Result<std::vector<double>> read_row(ValueRef v) { return tarnolite_json::read_vec<double>(v, tarnolite_json::read_f64); }

Result<std::vector<std::string>> read_strings(ValueRef v) {
    return tarnolite_json::read_vec<std::string>(v, tarnolite_json::read_string);
}

Result<std::optional<GraphKind>> read_opt_kind(ValueRef v) { return read_opt(v, read_graph_kind); }

void write_strings(Writer& w, const std::vector<std::string>& list) {
    w.begin_array();
    for (const auto& s : list) w.string(s);
    w.end_array();
}

Result<void> read_field(GraphSpec& g, std::size_t i, ValueRef v) {
    using tarnolite_json::read_bool;
    using tarnolite_json::read_f64;
    using tarnolite_json::read_string;
    using tarnolite_json::read_u64;
    switch (i) {
        case SERIES_PAINTS: g.series_paints = TARNOLITE_TRY(tarnolite_json::read_vec<SeriesPaint>(v, read_series_paint)); break;
        case KIND: g.kind = TARNOLITE_TRY(read_graph_kind(v)); break;
        case SERIES_KINDS:
            g.series_kinds = TARNOLITE_TRY(tarnolite_json::read_vec<std::optional<GraphKind>>(v, read_opt_kind));
            break;
        case RECT: g.rect = TARNOLITE_TRY(read_rect(v)); break;
        case SERIES: g.series = TARNOLITE_TRY(read_strings(v)); break;
        case CATEGORIES: g.categories = TARNOLITE_TRY(read_strings(v)); break;
        case ROWS: g.rows = TARNOLITE_TRY(tarnolite_json::read_vec<std::vector<double>>(v, read_row)); break;
        case BLANKS: g.blanks = TARNOLITE_TRY((tarnolite_json::read_vec<std::array<std::uint64_t, 2>>(v, read_blank))); break;
        case COLUMN_WIDTH: g.column_width = TARNOLITE_TRY(read_f64(v)); break;
        case CLUSTER_WIDTH: g.cluster_width = TARNOLITE_TRY(read_f64(v)); break;
        case LEGEND: g.legend = TARNOLITE_TRY(read_bool(v)); break;
        case TICKS: g.ticks = TARNOLITE_TRY(read_u64(v)); break;
        case AXIS_MIN: g.axis_min = TARNOLITE_TRY(read_opt_f64(v)); break;
        case AXIS_MAX: g.axis_max = TARNOLITE_TRY(read_opt_f64(v)); break;
        case VALUE_AXIS: g.value_axis = TARNOLITE_TRY(read_value_axis_side(v)); break;
        case SEPARATE_SCALES: g.separate_scales = TARNOLITE_TRY(read_bool(v)); break;
        case RIGHT_SERIES: g.right_series = TARNOLITE_TRY(read_u64_list(v)); break;
        case RIGHT_TICKS: g.right_ticks = TARNOLITE_TRY(read_u64(v)); break;
        case RIGHT_AXIS_MIN: g.right_axis_min = TARNOLITE_TRY(read_opt_f64(v)); break;
        case RIGHT_AXIS_MAX: g.right_axis_max = TARNOLITE_TRY(read_opt_f64(v)); break;
        case TICK_LENGTH: g.tick_length = TARNOLITE_TRY(read_tick_length(v)); break;
        case TICK_MARKS: g.tick_marks = TARNOLITE_TRY(read_u64(v)); break;
        case RIGHT_TICK_LENGTH: g.right_tick_length = TARNOLITE_TRY(read_tick_length(v)); break;
        case RIGHT_TICK_MARKS: g.right_tick_marks = TARNOLITE_TRY(read_u64(v)); break;
        case CATEGORY_TICK_LENGTH: g.category_tick_length = TARNOLITE_TRY(read_tick_length(v)); break;
        case CATEGORY_TICK_MARKS: g.category_tick_marks = TARNOLITE_TRY(read_u64(v)); break;
        case TICKS_BETWEEN_LABELS: g.ticks_between_labels = TARNOLITE_TRY(read_bool(v)); break;
        case PREFIX: g.prefix = TARNOLITE_TRY(read_string(v)); break;
        case SUFFIX: g.suffix = TARNOLITE_TRY(read_string(v)); break;
        case RIGHT_PREFIX: g.right_prefix = TARNOLITE_TRY(read_string(v)); break;
        case RIGHT_SUFFIX: g.right_suffix = TARNOLITE_TRY(read_string(v)); break;
        case MARK_POINTS: g.mark_points = TARNOLITE_TRY(read_bool(v)); break;
        case CONNECT_POINTS: g.connect_points = TARNOLITE_TRY(read_bool(v)); break;
        case EDGE_TO_EDGE: g.edge_to_edge = TARNOLITE_TRY(read_bool(v)); break;
        default: g.placed = TARNOLITE_TRY(read_opt(v, read_rect)); break;
    }
    return {};
}

}  // namespace

std::string_view graph_kind_name(GraphKind kind) { return KINDS[static_cast<std::size_t>(kind)]; }
std::string_view tick_length_name(TickLength length) { return TICK_LENGTHS[static_cast<std::size_t>(length)]; }
std::string_view value_axis_side_name(ValueAxisSide side) { return SIDES[static_cast<std::size_t>(side)]; }

Result<GraphKind> read_graph_kind(ValueRef v) { return read_unit_enum<GraphKind>(v, KINDS); }
Result<TickLength> read_tick_length(ValueRef v) { return read_unit_enum<TickLength>(v, TICK_LENGTHS); }
Result<ValueAxisSide> read_value_axis_side(ValueRef v) { return read_unit_enum<ValueAxisSide>(v, SIDES); }

Result<SeriesPaint> read_series_paint(ValueRef v) {
    SeriesPaint p;
    TARNOLITE_TRY(read_record_fields(v, SERIES_PAINT, [&](std::size_t i, ValueRef e) -> Result<void> {
        switch (i) {
            case 0: p.fill = TARNOLITE_TRY(read_opt(e, tarnolite_color::Paint::deserialize)); break;
            case 1: p.stroke = TARNOLITE_TRY(read_opt(e, tarnolite_color::Paint::deserialize)); break;
            default: p.stroke_width = TARNOLITE_TRY(read_opt_f64(e)); break;
        }
        return {};
    }));
    return p;
}

void write_series_paint(Writer& w, const SeriesPaint& p) {
    w.begin_object();
    if (p.fill) {
        w.key("fill");
        p.fill->serialize(w);
    }
    if (p.stroke) {
        w.key("stroke");
        p.stroke->serialize(w);
    }
    if (p.stroke_width) {
        w.key("strokeWidth");
        w.f64(*p.stroke_width);
    }
    w.end_object();
}

Result<GraphSpec> read_graph_spec(ValueRef v) {
    GraphSpec g;
    TARNOLITE_TRY(read_record_fields(v, GRAPH, [&](std::size_t i, ValueRef e) { return read_field(g, i, e); }));
    return g;
}

void write_graph_spec(Writer& w, const GraphSpec& g) {
    auto key = [&w](Key k) { w.key(KEYS[k]); };
    auto opt_number = [&w](const std::optional<double>& v) {
        if (v) {
            w.f64(*v);
        } else {
            w.null();
        }
    };
    w.begin_object();
    key(SERIES_PAINTS);
    w.begin_array();
    for (const auto& p : g.series_paints) write_series_paint(w, p);
    w.end_array();
    key(KIND);
    w.string(graph_kind_name(g.kind));
    if (!g.series_kinds.empty()) {
        key(SERIES_KINDS);
        w.begin_array();
        for (const auto& k : g.series_kinds) {
            if (k) {
                w.string(graph_kind_name(*k));
            } else {
                w.null();
            }
        }
        w.end_array();
    }
    key(RECT);
    write_rect(w, g.rect);
    key(SERIES);
    write_strings(w, g.series);
    key(CATEGORIES);
    write_strings(w, g.categories);
    key(ROWS);
    w.begin_array();
    for (const auto& row : g.rows) {
        w.begin_array();
        for (double x : row) w.f64(x);
        w.end_array();
    }
    w.end_array();
    if (!g.blanks.empty()) {
        key(BLANKS);
        w.begin_array();
        for (const auto& b : g.blanks) write_u64_list(w, b);
        w.end_array();
    }
    key(COLUMN_WIDTH);
    w.f64(g.column_width);
    key(CLUSTER_WIDTH);
    w.f64(g.cluster_width);
    key(LEGEND);
    w.boolean(g.legend);
    key(TICKS);
    w.u64(g.ticks);
    key(AXIS_MIN);
    opt_number(g.axis_min);
    key(AXIS_MAX);
    opt_number(g.axis_max);
    if (g.value_axis != ValueAxisSide::Left) {
        key(VALUE_AXIS);
        w.string(value_axis_side_name(g.value_axis));
    }
    if (g.separate_scales) {
        key(SEPARATE_SCALES);
        w.boolean(true);
    }
    if (!g.right_series.empty()) {
        key(RIGHT_SERIES);
        write_u64_list(w, g.right_series);
    }
    if (g.right_ticks != 0) {
        key(RIGHT_TICKS);
        w.u64(g.right_ticks);
    }
    if (g.right_axis_min) {
        key(RIGHT_AXIS_MIN);
        w.f64(*g.right_axis_min);
    }
    if (g.right_axis_max) {
        key(RIGHT_AXIS_MAX);
        w.f64(*g.right_axis_max);
    }
    // Tick-mark counts of 0 and 1 draw alike and are both left out.
    auto length = [&](Key k, TickLength v, TickLength omitted) {
        if (v == omitted) return;
        key(k);
        w.string(tick_length_name(v));
    };
    auto marks = [&](Key k, std::uint64_t v) {
        if (v < 2) return;
        key(k);
        w.u64(v);
    };
    length(TICK_LENGTH, g.tick_length, TickLength::Short);
    marks(TICK_MARKS, g.tick_marks);
    length(RIGHT_TICK_LENGTH, g.right_tick_length, TickLength::Short);
    marks(RIGHT_TICK_MARKS, g.right_tick_marks);
    length(CATEGORY_TICK_LENGTH, g.category_tick_length, TickLength::None);
    marks(CATEGORY_TICK_MARKS, g.category_tick_marks);
    if (g.ticks_between_labels) {
        key(TICKS_BETWEEN_LABELS);
        w.boolean(true);
    }
    auto text = [&](Key k, const std::string& s) {
        if (s.empty()) return;
        key(k);
        w.string(s);
    };
    text(PREFIX, g.prefix);
    text(SUFFIX, g.suffix);
    text(RIGHT_PREFIX, g.right_prefix);
    text(RIGHT_SUFFIX, g.right_suffix);
    key(MARK_POINTS);
    w.boolean(g.mark_points);
    key(CONNECT_POINTS);
    w.boolean(g.connect_points);
    key(EDGE_TO_EDGE);
    w.boolean(g.edge_to_edge);
    if (g.placed) {
        key(PLACED);
        write_rect(w, *g.placed);
    }
    w.end_object();
}

}  // namespace tarnolite_doc::graph
