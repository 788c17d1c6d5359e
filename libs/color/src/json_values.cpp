#include "json_values.hpp"

#include <array>

namespace tarnolite_color::json_detail {

namespace {

constexpr FieldDef POINT_FIELDS[] = {field<&tarnolite_geom::Point::x>("x"), field<&tarnolite_geom::Point::y>("y")};
constexpr RecordFields POINT{"Point", POINT_FIELDS};

}  // namespace

void write_point(Writer& w, const tarnolite_geom::Point& p) { tarnolite_json::write_record(w, POINT, p); }

Result<tarnolite_geom::Point> read_point(ValueRef v) { return tarnolite_json::read_record<tarnolite_geom::Point>(v, POINT); }

void write_affine(Writer& w, const tarnolite_geom::Affine& xf) {
    w.begin_array();
    for (double k : xf.coeffs()) w.f64(k);
    w.end_array();
}

Result<tarnolite_geom::Affine> read_affine(ValueRef v) {
    constexpr std::string_view EXPECTED = "an array of length 6";
    if (!v.is_array()) return std::unexpected(v.invalid_type(EXPECTED));
    if (v.size() < 6) return std::unexpected(v.invalid_length(v.size(), EXPECTED));
    std::array<double, 6> k{};
    tarnolite_json::SequenceReader elements(v);
    for (double& c : k) c = TARNOLITE_TRY(tarnolite_json::read_f64(*elements.next()));
    TARNOLITE_TRY(no_surplus(v, elements.consumed(), 6));
    return tarnolite_geom::Affine::from_coeffs(k);
}

}  // namespace tarnolite_color::json_detail
