#include "tarnolite/doc/envelope_json.hpp"

#include "record_json.hpp"
#include "tarnolite/geom/path_json.hpp"
#include "tarnolite/json/record.hpp"

namespace tarnolite_doc::live {

using namespace json_detail;
using tarnolite_json::FieldDef;
using tarnolite_json::Forms;
using tarnolite_json::Omit;
using tarnolite_json::RecordFields;
using tarnolite_json::Surplus;
using tarnolite_json::custom_field;
using tarnolite_json::field;

namespace {

constexpr std::string_view KINDS[] = {"warp", "mesh", "topObject"};
constexpr std::string_view PRESERVE[] = {"clippingMask", "transparency"};

// Surplus array elements are worded by where the array stands.
constexpr RecordFields record(std::string_view name, std::span<const FieldDef> fields) {
    return {name, fields, Forms::ObjectOrArray, Surplus::BySource};
}

using Warp = EnvelopeKind::Warp;
constexpr FieldDef WARP_FIELDS[] = {
    field<&Warp::style>("style"),
    field<&Warp::bend>("bend").optional(),
    field<&Warp::h>("h").optional(),
    field<&Warp::v>("v").optional(),
    field<&Warp::horizontal>("horizontal").optional(),
};
constexpr RecordFields WARP = record("variant EnvelopeKind::Warp", WARP_FIELDS);

// Handle vectors come in groups of four, each as {"x", "y"}.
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
Result<std::vector<std::array<tarnolite_geom::Vec2, 4>>> read_handles(ValueRef v) {
    return tarnolite_json::read_vec<std::array<tarnolite_geom::Vec2, 4>>(v, read_handle_group);
}
void write_handles(Writer& w, const std::vector<std::array<tarnolite_geom::Vec2, 4>>& handles) {
    w.begin_array();
    for (const auto& group : handles) {
        w.begin_array();
        for (const auto& h : group) write_point(w, tarnolite_geom::Point{h.x, h.y});
        w.end_array();
    }
    w.end_array();
}

using Mesh = EnvelopeKind::Mesh;
constexpr FieldDef MESH_FIELDS[] = {
    field<&Mesh::rows>("rows"),
    field<&Mesh::cols>("cols"),
    custom_field<&Mesh::points, &read_points, &write_points>("points"),
    custom_field<&Mesh::handles, &read_handles, &write_handles>("handles").optional().omit(Omit::WhenEmpty),
};
constexpr RecordFields MESH = record("variant EnvelopeKind::Mesh", MESH_FIELDS);

using TopObject = EnvelopeKind::TopObject;
constexpr FieldDef TOP_FIELDS[] = {
    custom_field<&TopObject::path, &tarnolite_geom::path::read_path, &tarnolite_geom::path::write_path>("path"),
};
constexpr RecordFields TOP = record("variant EnvelopeKind::TopObject", TOP_FIELDS);

Result<PreserveShape> read_preserve(ValueRef v) { return read_unit_enum<PreserveShape>(v, PRESERVE); }
void write_preserve(Writer& w, const PreserveShape& p) { write_name(w, p, PRESERVE); }

constexpr FieldDef OPTION_FIELDS[] = {
    field<&EnvelopeOptions::anti_alias>("antiAlias").optional(),
    custom_field<&EnvelopeOptions::preserve_shape, &read_preserve, &write_preserve>("preserveShape").optional(),
    field<&EnvelopeOptions::distort_appearance>("distortAppearance").optional(),
    field<&EnvelopeOptions::distort_linear_gradients>("distortLinearGradients").optional(),
    field<&EnvelopeOptions::distort_pattern_fills>("distortPatternFills").optional(),
};
constexpr RecordFields OPTIONS = record("EnvelopeOptions", OPTION_FIELDS);

}  // namespace

Result<EnvelopeKind> read_envelope_kind(ValueRef v) {
    const auto tagged = TARNOLITE_TRY(tarnolite_json::read_tagged(v, "type", "EnvelopeKind", KINDS));
    EnvelopeKind kind;
    switch (tagged.variant) {
        case 0: kind.value = TARNOLITE_TRY(tarnolite_json::read_record<Warp>(tagged.body, WARP)); break;
        case 1: kind.value = TARNOLITE_TRY(tarnolite_json::read_record<Mesh>(tagged.body, MESH)); break;
        default: kind.value = TARNOLITE_TRY(tarnolite_json::read_record<TopObject>(tagged.body, TOP)); break;
    }
    return kind;
}

void write_envelope_kind(Writer& w, const EnvelopeKind& kind) {
    w.begin_object();
    w.key("type");
    w.string(KINDS[kind.value.index()]);
    if (const auto* warp = std::get_if<Warp>(&kind.value)) {
        tarnolite_json::write_fields(w, WARP, *warp);
    } else if (const auto* mesh = std::get_if<Mesh>(&kind.value)) {
        tarnolite_json::write_fields(w, MESH, *mesh);
    } else if (const auto* top = std::get_if<TopObject>(&kind.value)) {
        tarnolite_json::write_fields(w, TOP, *top);
    }
    w.end_object();
}

Result<PreserveShape> read_preserve_shape(ValueRef v) { return read_preserve(v); }

Result<EnvelopeOptions> read_envelope_options(ValueRef v) {
    return tarnolite_json::read_record<EnvelopeOptions>(v, OPTIONS);
}

void write_envelope_options(Writer& w, const EnvelopeOptions& o) { tarnolite_json::write_record(w, OPTIONS, o); }

}  // namespace tarnolite_doc::live
