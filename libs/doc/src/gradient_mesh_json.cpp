#include "tarnolite/doc/gradient_mesh_json.hpp"

#include "record_json.hpp"
#include "tarnolite/color/color_json.hpp"

namespace tarnolite_doc::live {

using namespace json_detail;

namespace {

constexpr std::string_view MESH_KEYS[] = {"rows", "cols", "points"};
constexpr RecordShape MESH{"GradientMesh", MESH_KEYS, 0b111};
constexpr std::string_view POINT_KEYS[] = {"p", "color", "opacity", "handles"};
constexpr RecordShape POINT{"MeshPoint", POINT_KEYS, 0b11};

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

}  // namespace

Result<MeshPoint> read_mesh_point(ValueRef v) {
    MeshPoint m;
    TARNOLITE_TRY(read_record_fields(v, POINT, [&](std::size_t i, ValueRef e) -> Result<void> {
        switch (i) {
            case 0: m.p = TARNOLITE_TRY(read_point(e)); break;
            case 1: m.color = TARNOLITE_TRY(tarnolite_color::read_color(e)); break;
            case 2: m.opacity = TARNOLITE_TRY(tarnolite_json::read_f32(e)); break;
            default: m.handles = TARNOLITE_TRY(read_handles(e)); break;
        }
        return {};
    }));
    return m;
}

void write_mesh_point(Writer& w, const MeshPoint& m) {
    w.begin_object();
    w.key("p");
    write_point(w, m.p);
    w.key("color");
    tarnolite_color::write_color(w, m.color);
    w.key("opacity");
    w.f32(m.opacity);
    w.key("handles");
    w.begin_array();
    for (const auto& h : m.handles) write_point(w, tarnolite_geom::Point{h.x, h.y});
    w.end_array();
    w.end_object();
}

Result<GradientMesh> read_gradient_mesh(ValueRef v) {
    GradientMesh mesh;
    TARNOLITE_TRY(read_record_fields(v, MESH, [&](std::size_t i, ValueRef e) -> Result<void> {
        switch (i) {
            case 0: mesh.rows = TARNOLITE_TRY(tarnolite_json::read_u32(e)); break;
            case 1: mesh.cols = TARNOLITE_TRY(tarnolite_json::read_u32(e)); break;
            default: mesh.points = TARNOLITE_TRY(tarnolite_json::read_vec<MeshPoint>(e, read_mesh_point)); break;
        }
        return {};
    }));
    return mesh;
}

void write_gradient_mesh_fields(Writer& w, const GradientMesh& mesh) {
    w.key("rows");
    w.u64(mesh.rows);
    w.key("cols");
    w.u64(mesh.cols);
    w.key("points");
    w.begin_array();
    for (const auto& p : mesh.points) write_mesh_point(w, p);
    w.end_array();
}

}  // namespace tarnolite_doc::live
