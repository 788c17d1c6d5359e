#include "tarnolite/doc/gradient_mesh_json.hpp"

#include "record_json.hpp"
#include "tarnolite/color/color_json.hpp"
#include "tarnolite/json/record.hpp"

namespace tarnolite_doc::live {

using namespace json_detail;
using tarnolite_json::FieldDef;
using tarnolite_json::Forms;
using tarnolite_json::RecordFields;
using tarnolite_json::Surplus;
using tarnolite_json::custom_field;
using tarnolite_json::field;

namespace {

// The four handle offsets of a point, each {"x", "y"}.
Result<std::array<tarnolite_geom::Vec2, 4>> read_handles(ValueRef v) {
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
void write_handles(Writer& w, const std::array<tarnolite_geom::Vec2, 4>& handles) {
    w.begin_array();
    for (const auto& h : handles) write_point(w, tarnolite_geom::Point{h.x, h.y});
    w.end_array();
}
void write_position(Writer& w, const tarnolite_geom::Point& p) { write_point(w, p); }

// Every key is always written. Surplus array elements are worded by where
// the array stands.
constexpr FieldDef POINT_FIELDS[] = {
    custom_field<&MeshPoint::p, &read_point, &write_position>("p"),
    custom_field<&MeshPoint::color, &tarnolite_color::read_color, &tarnolite_color::write_color>("color"),
    field<&MeshPoint::opacity>("opacity").optional(),
    custom_field<&MeshPoint::handles, &read_handles, &write_handles>("handles").optional(),
};
constexpr RecordFields POINT{"MeshPoint", POINT_FIELDS, Forms::ObjectOrArray, Surplus::BySource};

Result<std::vector<MeshPoint>> read_mesh_points(ValueRef v) { return tarnolite_json::read_vec<MeshPoint>(v, read_mesh_point); }
void write_mesh_points(Writer& w, const std::vector<MeshPoint>& points) {
    w.begin_array();
    for (const MeshPoint& p : points) write_mesh_point(w, p);
    w.end_array();
}

constexpr FieldDef MESH_FIELDS[] = {
    field<&GradientMesh::rows>("rows"),
    field<&GradientMesh::cols>("cols"),
    custom_field<&GradientMesh::points, &read_mesh_points, &write_mesh_points>("points"),
};
constexpr RecordFields MESH{"GradientMesh", MESH_FIELDS, Forms::ObjectOrArray, Surplus::BySource};

}  // namespace

Result<MeshPoint> read_mesh_point(ValueRef v) { return tarnolite_json::read_record<MeshPoint>(v, POINT); }

void write_mesh_point(Writer& w, const MeshPoint& m) { tarnolite_json::write_record(w, POINT, m); }

Result<GradientMesh> read_gradient_mesh(ValueRef v) { return tarnolite_json::read_record<GradientMesh>(v, MESH); }

void write_gradient_mesh_fields(Writer& w, const GradientMesh& mesh) { tarnolite_json::write_fields(w, MESH, mesh); }

}  // namespace tarnolite_doc::live
