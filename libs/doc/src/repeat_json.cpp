#include "tarnolite/doc/repeat_json.hpp"

#include "record_json.hpp"
#include "tarnolite/doc/node_json.hpp"

namespace tarnolite_doc::pattern {

using namespace json_detail;

namespace {

constexpr std::string_view TILE_TYPES[] = {"grid", "brickByRow", "brickByColumn", "hexByColumn", "hexByRow"};
constexpr std::string_view OFFSET_KEYS[] = {"offset"};

constexpr std::string_view REPEAT_KINDS[] = {"radial", "grid", "mirror"};
constexpr std::string_view RADIAL_KEYS[] = {"instances", "radius", "center", "reverseOverlap", "startAngle", "endAngle"};
constexpr RecordShape RADIAL{"variant RepeatKind::Radial", RADIAL_KEYS, 0b111};
constexpr std::string_view GRID_KEYS[] = {"hSpacing", "vSpacing", "rows", "cols", "gridType", "flipRows", "flipCols"};
constexpr RecordShape GRID{"variant RepeatKind::Grid", GRID_KEYS, 0b11};
constexpr std::string_view MIRROR_KEYS[] = {"angle", "center"};
constexpr RecordShape MIRROR{"variant RepeatKind::Mirror", MIRROR_KEYS, 0b11};

constexpr std::string_view SPEC_KEYS[] = {"kind", "source"};
constexpr RecordShape SPEC{"RepeatSpec", SPEC_KEYS, 0b11};

}  // namespace

Result<TileType> read_tile_type(ValueRef v) {
    const auto tagged = TARNOLITE_TRY(tarnolite_json::read_tagged(v, "type", "TileType", TILE_TYPES));
    double offset = 0.5;
    const bool brick = tagged.variant == 1 || tagged.variant == 2;
    if (brick) {
        static constexpr std::string_view BRICK_NAMES[] = {"", "variant TileType::BrickByRow", "variant TileType::BrickByColumn"};
        const RecordShape shape{BRICK_NAMES[tagged.variant], OFFSET_KEYS, 0};
        TARNOLITE_TRY(read_record_fields(tagged.body, shape, [&](std::size_t, ValueRef e) -> Result<void> {
            offset = TARNOLITE_TRY(tarnolite_json::read_f64(e));
            return {};
        }));
    } else if (tagged.body.is_array()) {
        TARNOLITE_TRY(no_surplus(tagged.body, 0, 0));
    }
    TileType t;
    switch (tagged.variant) {
        case 1: t.value = TileType::BrickByRow{offset}; break;
        case 2: t.value = TileType::BrickByColumn{offset}; break;
        case 3: t.value = TileType::HexByColumn{}; break;
        case 4: t.value = TileType::HexByRow{}; break;
        default: break;
    }
    return t;
}

void write_tile_type(Writer& w, const TileType& t) {
    w.begin_object();
    w.key("type");
    w.string(TILE_TYPES[t.value.index()]);
    if (const auto* r = std::get_if<TileType::BrickByRow>(&t.value)) {
        w.key("offset");
        w.f64(r->offset);
    } else if (const auto* c = std::get_if<TileType::BrickByColumn>(&t.value)) {
        w.key("offset");
        w.f64(c->offset);
    }
    w.end_object();
}

Result<RepeatKind> read_repeat_kind(ValueRef v) {
    const auto tagged = TARNOLITE_TRY(tarnolite_json::read_tagged(v, "type", "RepeatKind", REPEAT_KINDS));
    RepeatKind kind;
    switch (tagged.variant) {
        case 0: {
            RepeatKind::Radial r;
            TARNOLITE_TRY(read_record_fields(tagged.body, RADIAL, [&](std::size_t i, ValueRef e) -> Result<void> {
                switch (i) {
                    case 0: r.instances = TARNOLITE_TRY(tarnolite_json::read_u32(e)); break;
                    case 1: r.radius = TARNOLITE_TRY(tarnolite_json::read_f64(e)); break;
                    case 2: r.center = TARNOLITE_TRY(read_point(e)); break;
                    case 3: r.reverse_overlap = TARNOLITE_TRY(tarnolite_json::read_bool(e)); break;
                    case 4: r.start_angle = TARNOLITE_TRY(tarnolite_json::read_f64(e)); break;
                    default: r.end_angle = TARNOLITE_TRY(tarnolite_json::read_f64(e)); break;
                }
                return {};
            }));
            kind.value = r;
            break;
        }
        case 1: {
            RepeatKind::Grid g;
            TARNOLITE_TRY(read_record_fields(tagged.body, GRID, [&](std::size_t i, ValueRef e) -> Result<void> {
                switch (i) {
                    case 0: g.h_spacing = TARNOLITE_TRY(tarnolite_json::read_f64(e)); break;
                    case 1: g.v_spacing = TARNOLITE_TRY(tarnolite_json::read_f64(e)); break;
                    case 2: g.rows = TARNOLITE_TRY(tarnolite_json::read_u32(e)); break;
                    case 3: g.cols = TARNOLITE_TRY(tarnolite_json::read_u32(e)); break;
                    case 4: g.grid_type = TARNOLITE_TRY(read_tile_type(e)); break;
                    case 5: g.flip_rows = TARNOLITE_TRY(tarnolite_json::read_bool(e)); break;
                    default: g.flip_cols = TARNOLITE_TRY(tarnolite_json::read_bool(e)); break;
                }
                return {};
            }));
            kind.value = g;
            break;
        }
        default: {
            RepeatKind::Mirror m;
            TARNOLITE_TRY(read_record_fields(tagged.body, MIRROR, [&](std::size_t i, ValueRef e) -> Result<void> {
                if (i == 0) {
                    m.angle = TARNOLITE_TRY(tarnolite_json::read_f64(e));
                } else {
                    m.center = TARNOLITE_TRY(read_point(e));
                }
                return {};
            }));
            kind.value = m;
            break;
        }
    }
    return kind;
}

void write_repeat_kind(Writer& w, const RepeatKind& kind) {
    w.begin_object();
    w.key("type");
    w.string(REPEAT_KINDS[kind.value.index()]);
    if (const auto* r = std::get_if<RepeatKind::Radial>(&kind.value)) {
        w.key("instances");
        w.u64(r->instances);
        w.key("radius");
        w.f64(r->radius);
        w.key("center");
        write_point(w, r->center);
        w.key("reverseOverlap");
        w.boolean(r->reverse_overlap);
        w.key("startAngle");
        w.f64(r->start_angle);
        w.key("endAngle");
        w.f64(r->end_angle);
    } else if (const auto* g = std::get_if<RepeatKind::Grid>(&kind.value)) {
        w.key("hSpacing");
        w.f64(g->h_spacing);
        w.key("vSpacing");
        w.f64(g->v_spacing);
        w.key("rows");
        w.u64(g->rows);
        w.key("cols");
        w.u64(g->cols);
        w.key("gridType");
        write_tile_type(w, g->grid_type);
        w.key("flipRows");
        w.boolean(g->flip_rows);
        w.key("flipCols");
        w.boolean(g->flip_cols);
    } else if (const auto* m = std::get_if<RepeatKind::Mirror>(&kind.value)) {
        w.key("angle");
        w.f64(m->angle);
        w.key("center");
        write_point(w, m->center);
    }
    w.end_object();
}

Result<RepeatSpec> read_repeat_spec(ValueRef v) {
    RepeatSpec spec;
    TARNOLITE_TRY(read_record_fields(v, SPEC, [&](std::size_t i, ValueRef e) -> Result<void> {
        if (i == 0) {
            spec.kind = TARNOLITE_TRY(read_repeat_kind(e));
        } else {
            spec.source = TARNOLITE_TRY(node::read_node_list(e));
        }
        return {};
    }));
    return spec;
}

Result<void> write_repeat_spec_fields(Writer& w, const RepeatSpec& spec) {
    w.key("kind");
    write_repeat_kind(w, spec.kind);
    return node::write_node_list_entry(w, "source", spec.source);
}

}  // namespace tarnolite_doc::pattern
