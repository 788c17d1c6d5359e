#include "tarnolite/doc/envelope_json.hpp"

#include "record_json.hpp"
#include "tarnolite/geom/path_json.hpp"

namespace tarnolite_doc::live {

using namespace json_detail;

namespace {

constexpr std::string_view KINDS[] = {"warp", "mesh", "topObject"};
constexpr std::string_view WARP_KEYS[] = {"style", "bend", "h", "v", "horizontal"};
constexpr RecordShape WARP{"variant EnvelopeKind::Warp", WARP_KEYS, 0b1};
constexpr std::string_view MESH_KEYS[] = {"rows", "cols", "points", "handles"};
constexpr RecordShape MESH{"variant EnvelopeKind::Mesh", MESH_KEYS, 0b111};
constexpr std::string_view TOP_KEYS[] = {"path"};
constexpr RecordShape TOP{"variant EnvelopeKind::TopObject", TOP_KEYS, 0b1};

constexpr std::string_view OPTION_KEYS[] = {"antiAlias", "preserveShape", "distortAppearance",
                                            "distortLinearGradients", "distortPatternFills"};
constexpr RecordShape OPTIONS{"EnvelopeOptions", OPTION_KEYS, 0};
constexpr std::string_view PRESERVE[] = {"clippingMask", "transparency"};

Result<std::array<tarnolite_geom::Vec2, 4>> read_handle_group(ValueRef v) {
    constexpr std::string_view EXPECTED = "an array of length 4";
    if (!v.is_array()) return std::unexpected(v.invalid_type(EXPECTED));
    std::array<tarnolite_geom::Vec2, 4> out{};
    tarnolite_json::SequenceReader elements(v);
    for (std::size_t i = 0; i < 4; ++i) {
        const std::optional<ValueRef> e = elements.next();
        if (!e) return std::unexpected(v.invalid_length(i, EXPECTED));
        const tarnolite_geom::Point p = TARNOLITE_TRY(read_point(*e));
        out[i] = tarnolite_geom::Vec2{p.x, p.y};
    }
    TARNOLITE_TRY(no_surplus(v, elements.consumed(), 4));
    return out;
}

void write_vec(Writer& w, tarnolite_geom::Vec2 v) { write_point(w, tarnolite_geom::Point{v.x, v.y}); }

}  // namespace

Result<EnvelopeKind> read_envelope_kind(ValueRef v) {
    const auto tagged = TARNOLITE_TRY(tarnolite_json::read_tagged(v, "type", "EnvelopeKind", KINDS));
    EnvelopeKind kind;
    switch (tagged.variant) {
        case 0: {
            EnvelopeKind::Warp warp;
            TARNOLITE_TRY(read_record_fields(tagged.body, WARP, [&](std::size_t i, ValueRef e) -> Result<void> {
                switch (i) {
                    case 0: warp.style = TARNOLITE_TRY(tarnolite_json::read_string(e)); break;
                    case 1: warp.bend = TARNOLITE_TRY(tarnolite_json::read_f64(e)); break;
                    case 2: warp.h = TARNOLITE_TRY(tarnolite_json::read_f64(e)); break;
                    case 3: warp.v = TARNOLITE_TRY(tarnolite_json::read_f64(e)); break;
                    default: warp.horizontal = TARNOLITE_TRY(tarnolite_json::read_bool(e)); break;
                }
                return {};
            }));
            kind.value = std::move(warp);
            break;
        }
        case 1: {
            EnvelopeKind::Mesh mesh;
            TARNOLITE_TRY(read_record_fields(tagged.body, MESH, [&](std::size_t i, ValueRef e) -> Result<void> {
                switch (i) {
                    case 0: mesh.rows = TARNOLITE_TRY(tarnolite_json::read_u32(e)); break;
                    case 1: mesh.cols = TARNOLITE_TRY(tarnolite_json::read_u32(e)); break;
                    case 2: mesh.points = TARNOLITE_TRY(tarnolite_json::read_vec<tarnolite_geom::Point>(e, read_point)); break;
                    default:
                        mesh.handles = TARNOLITE_TRY(
                            (tarnolite_json::read_vec<std::array<tarnolite_geom::Vec2, 4>>(e, read_handle_group)));
                        break;
                }
                return {};
            }));
            kind.value = std::move(mesh);
            break;
        }
        default: {
            EnvelopeKind::TopObject top;
            TARNOLITE_TRY(read_record_fields(tagged.body, TOP, [&](std::size_t, ValueRef e) -> Result<void> {
                top.path = TARNOLITE_TRY(tarnolite_geom::path::read_path(e));
                return {};
            }));
            kind.value = std::move(top);
            break;
        }
    }
    return kind;
}

void write_envelope_kind(Writer& w, const EnvelopeKind& kind) {
    w.begin_object();
    w.key("type");
    w.string(KINDS[kind.value.index()]);
    if (const auto* warp = std::get_if<EnvelopeKind::Warp>(&kind.value)) {
        w.key("style");
        w.string(warp->style);
        w.key("bend");
        w.f64(warp->bend);
        w.key("h");
        w.f64(warp->h);
        w.key("v");
        w.f64(warp->v);
        w.key("horizontal");
        w.boolean(warp->horizontal);
    } else if (const auto* mesh = std::get_if<EnvelopeKind::Mesh>(&kind.value)) {
        w.key("rows");
        w.u64(mesh->rows);
        w.key("cols");
        w.u64(mesh->cols);
        w.key("points");
        w.begin_array();
        for (const auto& p : mesh->points) write_point(w, p);
        w.end_array();
        if (!mesh->handles.empty()) {
            w.key("handles");
            w.begin_array();
            for (const auto& group : mesh->handles) {
                w.begin_array();
                for (const auto& h : group) write_vec(w, h);
                w.end_array();
            }
            w.end_array();
        }
    } else if (const auto* top = std::get_if<EnvelopeKind::TopObject>(&kind.value)) {
        w.key("path");
        tarnolite_geom::path::write_path(w, top->path);
    }
    w.end_object();
}

Result<PreserveShape> read_preserve_shape(ValueRef v) { return read_unit_enum<PreserveShape>(v, PRESERVE); }

Result<EnvelopeOptions> read_envelope_options(ValueRef v) {
    EnvelopeOptions o;
    TARNOLITE_TRY(read_record_fields(v, OPTIONS, [&](std::size_t i, ValueRef e) -> Result<void> {
        switch (i) {
            case 0: o.anti_alias = TARNOLITE_TRY(tarnolite_json::read_bool(e)); break;
            case 1: o.preserve_shape = TARNOLITE_TRY(read_preserve_shape(e)); break;
            case 2: o.distort_appearance = TARNOLITE_TRY(tarnolite_json::read_bool(e)); break;
            case 3: o.distort_linear_gradients = TARNOLITE_TRY(tarnolite_json::read_bool(e)); break;
            default: o.distort_pattern_fills = TARNOLITE_TRY(tarnolite_json::read_bool(e)); break;
        }
        return {};
    }));
    return o;
}

void write_envelope_options(Writer& w, const EnvelopeOptions& o) {
    w.begin_object();
    w.key("antiAlias");
    w.boolean(o.anti_alias);
    w.key("preserveShape");
    write_name(w, o.preserve_shape, PRESERVE);
    w.key("distortAppearance");
    w.boolean(o.distort_appearance);
    w.key("distortLinearGradients");
    w.boolean(o.distort_linear_gradients);
    w.key("distortPatternFills");
    w.boolean(o.distort_pattern_fills);
    w.end_object();
}

}  // namespace tarnolite_doc::live
