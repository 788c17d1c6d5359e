#include "tarnolite/doc/graph_json.hpp"

#include "record_json.hpp"
#include "tarnolite/json/record.hpp"

namespace tarnolite_doc::graph {

using namespace json_detail;

namespace {

constexpr std::string_view KINDS[] = {"column", "stackedColumn", "bar", "stackedBar", "line",
                                      "area",   "scatter",       "pie", "radar"};
constexpr std::string_view TICK_LENGTHS[] = {"none", "short", "full"};
constexpr std::string_view SIDES[] = {"left", "right", "both"};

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

Result<std::vector<std::array<std::uint64_t, 2>>> read_blanks(ValueRef v) {
    return tarnolite_json::read_vec<std::array<std::uint64_t, 2>>(v, read_blank);
}
void write_blanks(Writer& w, const std::vector<std::array<std::uint64_t, 2>>& blanks) {
    w.begin_array();
    for (const auto& b : blanks) write_u64_list(w, b);
    w.end_array();
}

Result<std::vector<std::optional<GraphKind>>> read_series_kinds(ValueRef v) {
    return tarnolite_json::read_vec<std::optional<GraphKind>>(
        v, [](ValueRef e) { return read_opt(e, read_graph_kind); });
}
void write_series_kinds(Writer& w, const std::vector<std::optional<GraphKind>>& kinds) {
    w.begin_array();
    for (const auto& k : kinds) {
        if (k) {
            w.string(graph_kind_name(*k));
        } else {
            w.null();
        }
    }
    w.end_array();
}

Result<std::vector<SeriesPaint>> read_series_paints(ValueRef v) {
    return tarnolite_json::read_vec<SeriesPaint>(v, read_series_paint);
}
void write_series_paints(Writer& w, const std::vector<SeriesPaint>& paints) {
    w.begin_array();
    for (const SeriesPaint& p : paints) write_series_paint(w, p);
    w.end_array();
}

void write_bounds(Writer& w, const tarnolite_geom::Rect& r) { write_rect(w, r); }
Result<std::optional<tarnolite_geom::Rect>> read_placed(ValueRef v) { return read_opt(v, read_rect); }
void write_placed(Writer& w, const std::optional<tarnolite_geom::Rect>& r) { write_rect(w, *r); }

// Tick-mark counts of 0 and 1 draw alike and are both left out.
bool draws_no_marks(const std::uint64_t& marks) { return marks < 2; }

using tarnolite_json::FieldDef;
using tarnolite_json::Forms;
using tarnolite_json::Omit;
using tarnolite_json::RecordFields;
using tarnolite_json::custom_field;
using tarnolite_json::enum_field;
using tarnolite_json::field;

constexpr RecordFields record(std::string_view name, std::span<const FieldDef> fields) {
    return {name, fields, Forms::ObjectOrArray, tarnolite_json::Surplus::BySource};
}

constexpr FieldDef SERIES_PAINT_FIELDS[] = {
    field<&SeriesPaint::fill>("fill").optional().omit(Omit::WhenEmpty),
    field<&SeriesPaint::stroke>("stroke").optional().omit(Omit::WhenEmpty),
    field<&SeriesPaint::stroke_width>("strokeWidth").optional().omit(Omit::WhenEmpty),
};
constexpr RecordFields SERIES_PAINT = record("SeriesPaint", SERIES_PAINT_FIELDS);

constexpr FieldDef GRAPH_FIELDS[] = {
    custom_field<&GraphSpec::series_paints, &read_series_paints, &write_series_paints>("seriesPaints").optional(),
    enum_field<&GraphSpec::kind, KINDS>("kind").optional(),
    custom_field<&GraphSpec::series_kinds, &read_series_kinds, &write_series_kinds>("seriesKinds")
        .optional()
        .omit(Omit::WhenEmpty),
    custom_field<&GraphSpec::rect, &read_rect, &write_bounds>("rect").optional(),
    field<&GraphSpec::series>("series").optional(),
    field<&GraphSpec::categories>("categories").optional(),
    field<&GraphSpec::rows>("rows").optional(),
    custom_field<&GraphSpec::blanks, &read_blanks, &write_blanks>("blanks").optional().omit(Omit::WhenEmpty),
    field<&GraphSpec::column_width>("columnWidth").optional(),
    field<&GraphSpec::cluster_width>("clusterWidth").optional(),
    field<&GraphSpec::legend>("legend").optional(),
    field<&GraphSpec::ticks>("ticks").optional(),
    field<&GraphSpec::axis_min>("axisMin").optional(),
    field<&GraphSpec::axis_max>("axisMax").optional(),
    enum_field<&GraphSpec::value_axis, SIDES>("valueAxis").optional().omit(Omit::WhenDefault),
    field<&GraphSpec::separate_scales>("separateScales").optional().omit(Omit::WhenDefault),
    field<&GraphSpec::right_series>("rightSeries").optional().omit(Omit::WhenEmpty),
    field<&GraphSpec::right_ticks>("rightTicks").optional().omit(Omit::WhenDefault),
    field<&GraphSpec::right_axis_min>("rightAxisMin").optional().omit(Omit::WhenEmpty),
    field<&GraphSpec::right_axis_max>("rightAxisMax").optional().omit(Omit::WhenEmpty),
    enum_field<&GraphSpec::tick_length, TICK_LENGTHS>("tickLength").optional().omit(Omit::WhenDefault),
    field<&GraphSpec::tick_marks>("tickMarks").optional().omit_if<&draws_no_marks>(),
    enum_field<&GraphSpec::right_tick_length, TICK_LENGTHS>("rightTickLength").optional().omit(Omit::WhenDefault),
    field<&GraphSpec::right_tick_marks>("rightTickMarks").optional().omit_if<&draws_no_marks>(),
    enum_field<&GraphSpec::category_tick_length, TICK_LENGTHS>("categoryTickLength").optional().omit(Omit::WhenDefault),
    field<&GraphSpec::category_tick_marks>("categoryTickMarks").optional().omit_if<&draws_no_marks>(),
    field<&GraphSpec::ticks_between_labels>("ticksBetweenLabels").optional().omit(Omit::WhenDefault),
    field<&GraphSpec::prefix>("prefix").optional().omit(Omit::WhenEmpty),
    field<&GraphSpec::suffix>("suffix").optional().omit(Omit::WhenEmpty),
    field<&GraphSpec::right_prefix>("rightPrefix").optional().omit(Omit::WhenEmpty),
    field<&GraphSpec::right_suffix>("rightSuffix").optional().omit(Omit::WhenEmpty),
    field<&GraphSpec::mark_points>("markPoints").optional(),
    field<&GraphSpec::connect_points>("connectPoints").optional(),
    field<&GraphSpec::edge_to_edge>("edgeToEdge").optional(),
    custom_field<&GraphSpec::placed, &read_placed, &write_placed>("placed").optional().omit(Omit::WhenEmpty),
};
constexpr RecordFields GRAPH = record("GraphSpec", GRAPH_FIELDS);

}  // namespace

std::string_view graph_kind_name(GraphKind kind) { return KINDS[static_cast<std::size_t>(kind)]; }
std::string_view tick_length_name(TickLength length) { return TICK_LENGTHS[static_cast<std::size_t>(length)]; }
std::string_view value_axis_side_name(ValueAxisSide side) { return SIDES[static_cast<std::size_t>(side)]; }

Result<GraphKind> read_graph_kind(ValueRef v) { return read_unit_enum<GraphKind>(v, KINDS); }
Result<TickLength> read_tick_length(ValueRef v) { return read_unit_enum<TickLength>(v, TICK_LENGTHS); }
Result<ValueAxisSide> read_value_axis_side(ValueRef v) { return read_unit_enum<ValueAxisSide>(v, SIDES); }

Result<SeriesPaint> read_series_paint(ValueRef v) { return tarnolite_json::read_record<SeriesPaint>(v, SERIES_PAINT); }

void write_series_paint(Writer& w, const SeriesPaint& p) { tarnolite_json::write_record(w, SERIES_PAINT, p); }

Result<GraphSpec> read_graph_spec(ValueRef v) { return tarnolite_json::read_record<GraphSpec>(v, GRAPH); }

void write_graph_spec(Writer& w, const GraphSpec& g) { tarnolite_json::write_record(w, GRAPH, g); }

}  // namespace tarnolite_doc::graph
