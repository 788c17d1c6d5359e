#include "json_record.hpp"

#include <array>

namespace tarnolite_color::json_detail {

namespace {

constexpr std::array<std::string_view, 2> POINT_KEYS{"x", "y"};
constexpr RecordShape POINT_SHAPE{"Point", POINT_KEYS, 0b11};

}  // namespace

void write_point(Writer& w, const tarnolite_geom::Point& p) {
    w.begin_object();
    w.key(POINT_KEYS[0]);
    w.f64(p.x);
    w.key(POINT_KEYS[1]);
    w.f64(p.y);
    w.end_object();
}

Result<tarnolite_geom::Point> read_point(ValueRef v) {
    tarnolite_geom::Point p;
    TARNOLITE_TRY(read_record_fields(v, POINT_SHAPE, [&](std::size_t i, ValueRef value) -> Result<void> {
        (i == 0 ? p.x : p.y) = TARNOLITE_TRY(tarnolite_json::read_f64(value));
        return {};
    }));
    return p;
}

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
