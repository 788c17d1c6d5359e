#include "tarnolite/doc/repeat_json.hpp"

#include "record_json.hpp"
#include "tarnolite/doc/node_json.hpp"
#include "tarnolite/json/record.hpp"

namespace tarnolite_doc::pattern {

using namespace json_detail;

namespace {

constexpr std::string_view TILE_TYPES[] = {"grid", "brickByRow", "brickByColumn", "hexByColumn", "hexByRow"};
using tarnolite_json::FieldDef;
using tarnolite_json::Forms;
using tarnolite_json::RecordFields;
using tarnolite_json::custom_field;
using tarnolite_json::field;

constexpr RecordFields variant(std::string_view name, std::span<const FieldDef> fields) {
    return {name, fields, Forms::ObjectOrArray, tarnolite_json::Surplus::BySource};
}

using BrickByRow = TileType::BrickByRow;
using BrickByColumn = TileType::BrickByColumn;
constexpr FieldDef BY_ROW_FIELDS[] = {field<&BrickByRow::offset>("offset").optional()};
constexpr RecordFields BY_ROW = variant("variant TileType::BrickByRow", BY_ROW_FIELDS);
constexpr FieldDef BY_COLUMN_FIELDS[] = {field<&BrickByColumn::offset>("offset").optional()};
constexpr RecordFields BY_COLUMN = variant("variant TileType::BrickByColumn", BY_COLUMN_FIELDS);

constexpr std::string_view REPEAT_KINDS[] = {"radial", "grid", "mirror"};

void write_position(Writer& w, const tarnolite_geom::Point& p) { write_point(w, p); }

using Radial = RepeatKind::Radial;
constexpr FieldDef RADIAL_FIELDS[] = {
    field<&Radial::instances>("instances"),
    field<&Radial::radius>("radius"),
    custom_field<&Radial::center, &read_point, &write_position>("center"),
    field<&Radial::reverse_overlap>("reverseOverlap").optional(),
    field<&Radial::start_angle>("startAngle").optional(),
    field<&Radial::end_angle>("endAngle").optional(),
};
constexpr RecordFields RADIAL = variant("variant RepeatKind::Radial", RADIAL_FIELDS);

using Grid = RepeatKind::Grid;
constexpr FieldDef GRID_FIELDS[] = {
    field<&Grid::h_spacing>("hSpacing"),
    field<&Grid::v_spacing>("vSpacing"),
    field<&Grid::rows>("rows").optional(),
    field<&Grid::cols>("cols").optional(),
    custom_field<&Grid::grid_type, &read_tile_type, &write_tile_type>("gridType").optional(),
    field<&Grid::flip_rows>("flipRows").optional(),
    field<&Grid::flip_cols>("flipCols").optional(),
};
constexpr RecordFields GRID = variant("variant RepeatKind::Grid", GRID_FIELDS);

using Mirror = RepeatKind::Mirror;
constexpr FieldDef MIRROR_FIELDS[] = {
    field<&Mirror::angle>("angle"),
    custom_field<&Mirror::center, &read_point, &write_position>("center"),
};
constexpr RecordFields MIRROR = variant("variant RepeatKind::Mirror", MIRROR_FIELDS);

Result<RepeatKind> read_kind(ValueRef v) { return read_repeat_kind(v); }
void write_kind(Writer& w, const RepeatKind& kind) { write_repeat_kind(w, kind); }

// The source is the repeat node's child list, written by the node writer.
constexpr FieldDef REPEAT_FIELDS[] = {
    custom_field<&RepeatSpec::kind, &read_kind, &write_kind>("kind"),
    custom_field<&RepeatSpec::source, &node::read_node_list, &node::write_node_list>("source"),
};
constexpr RecordFields REPEAT = variant("RepeatSpec", REPEAT_FIELDS);

}  // namespace

Result<TileType> read_tile_type(ValueRef v) {
    const auto tagged = TARNOLITE_TRY(tarnolite_json::read_tagged(v, "type", "TileType", TILE_TYPES));
    TileType t;
    switch (tagged.variant) {
        case 1: t.value = TARNOLITE_TRY(tarnolite_json::read_record<BrickByRow>(tagged.body, BY_ROW)); break;
        case 2: t.value = TARNOLITE_TRY(tarnolite_json::read_record<BrickByColumn>(tagged.body, BY_COLUMN)); break;
        default:
            // The other types hold nothing: an object's members are ignored,
            // an array must be empty.
            if (tagged.body.is_array()) TARNOLITE_TRY(no_surplus(tagged.body, 0, 0));
            if (tagged.variant == 3) t.value = TileType::HexByColumn{};
            if (tagged.variant == 4) t.value = TileType::HexByRow{};
            break;
    }
    return t;
}

void write_tile_type(Writer& w, const TileType& t) {
    w.begin_object();
    w.key("type");
    w.string(TILE_TYPES[t.value.index()]);
    if (const auto* r = std::get_if<BrickByRow>(&t.value)) {
        tarnolite_json::write_fields(w, BY_ROW, *r);
    } else if (const auto* c = std::get_if<BrickByColumn>(&t.value)) {
        tarnolite_json::write_fields(w, BY_COLUMN, *c);
    }
    w.end_object();
}

Result<RepeatKind> read_repeat_kind(ValueRef v) {
    const auto tagged = TARNOLITE_TRY(tarnolite_json::read_tagged(v, "type", "RepeatKind", REPEAT_KINDS));
    RepeatKind kind;
    switch (tagged.variant) {
        case 0: kind.value = TARNOLITE_TRY(tarnolite_json::read_record<Radial>(tagged.body, RADIAL)); break;
        case 1: kind.value = TARNOLITE_TRY(tarnolite_json::read_record<Grid>(tagged.body, GRID)); break;
        default: kind.value = TARNOLITE_TRY(tarnolite_json::read_record<Mirror>(tagged.body, MIRROR)); break;
    }
    return kind;
}

void write_repeat_kind(Writer& w, const RepeatKind& kind) {
    w.begin_object();
    w.key("type");
    w.string(REPEAT_KINDS[kind.value.index()]);
    if (const auto* r = std::get_if<Radial>(&kind.value)) {
        tarnolite_json::write_fields(w, RADIAL, *r);
    } else if (const auto* g = std::get_if<Grid>(&kind.value)) {
        tarnolite_json::write_fields(w, GRID, *g);
    } else if (const auto* m = std::get_if<Mirror>(&kind.value)) {
        tarnolite_json::write_fields(w, MIRROR, *m);
    }
    w.end_object();
}

Result<RepeatSpec> read_repeat_spec(ValueRef v) { return tarnolite_json::read_record<RepeatSpec>(v, REPEAT); }

Result<void> write_repeat_spec_fields(Writer& w, const RepeatSpec& spec) {
    return tarnolite_json::try_write_fields(w, REPEAT, spec);
}

}  // namespace tarnolite_doc::pattern
