#include "tarnolite/doc/live_shape_json.hpp"

#include "record_json.hpp"
#include "tarnolite/geom/corner_kind.hpp"
#include "tarnolite/geom/path_json.hpp"
#include "tarnolite/json/record.hpp"

namespace tarnolite_doc::node {

using namespace json_detail;

namespace {

constexpr std::string_view SHAPES[] = {"rectangle", "ellipse", "polygon", "line", "path"};
// The live shape keeps the messages of a value read on its own: surplus
// elements are "fewer elements in array" wherever the shape stands.

// Exactly n numbers; `expected` names the shape in the length error.
template <std::size_t N>
Result<std::array<double, N>> read_fixed(ValueRef v, std::string_view expected) {
    if (!v.is_array()) return std::unexpected(v.invalid_type(expected));
    std::array<double, N> out{};
    tarnolite_json::SequenceReader elements(v);
    for (std::size_t i = 0; i < N; ++i) {
        const std::optional<ValueRef> e = elements.next();
        if (!e) return std::unexpected(v.invalid_length(i, expected));
        out[i] = TARNOLITE_TRY(tarnolite_json::read_f64(*e));
    }
    TARNOLITE_TRY(no_surplus(v, elements.consumed(), N, Surplus::FewerElements));
    return out;
}

Result<std::vector<double>> read_f64_list(ValueRef v) {
    return tarnolite_json::read_vec<double>(v, tarnolite_json::read_f64);
}

void write_f64_list(Writer& w, std::span<const double> list) {
    w.begin_array();
    for (double x : list) w.f64(x);
    w.end_array();
}

bool all_round_span(std::span<const CornerKind> kinds) {
    for (CornerKind k : kinds) {
        if (k != CornerKind::Round) return false;
    }
    return true;
}

using tarnolite_geom::shapes::read_corner_kinds;
using tarnolite_geom::shapes::read_rect_corner_kinds;
using tarnolite_json::FieldDef;
using tarnolite_json::Forms;
using tarnolite_json::Omit;
using tarnolite_json::RecordFields;
using tarnolite_json::custom_field;
using tarnolite_json::field;

Result<std::array<double, 4>> read_radii(ValueRef v) { return read_fixed<4>(v, "an array of length 4"); }
Result<std::array<double, 2>> read_pie(ValueRef v) { return read_fixed<2>(v, "a tuple of size 2"); }
template <std::size_t N>
void write_numbers(Writer& w, const std::array<double, N>& list) { write_f64_list(w, list); }
void write_list(Writer& w, const std::vector<double>& list) { write_f64_list(w, list); }
Result<tarnolite_geom::Affine> read_xf(ValueRef v) { return read_affine(v, Surplus::FewerElements); }
void write_xf(Writer& w, const tarnolite_geom::Affine& xf) { write_affine(w, xf); }
template <class Kinds>
void write_kinds(Writer& w, const Kinds& kinds) { tarnolite_geom::shapes::write_corner_kinds(w, kinds); }
template <class Kinds>
bool all_round(const Kinds& kinds) { return all_round_span(kinds); }
void write_position(Writer& w, const tarnolite_geom::Point& p) { write_point(w, p); }

constexpr RecordFields variant(std::string_view name, std::span<const FieldDef> fields) {
    return {name, fields, Forms::ObjectOrArray, Surplus::FewerElements};
}

// Radii are written when there are any, corner kinds unless all are round.
using Rectangle = LiveShape::Rectangle;
constexpr FieldDef RECTANGLE_FIELDS[] = {
    field<&Rectangle::w>("w"),
    field<&Rectangle::h>("h"),
    custom_field<&Rectangle::radii, &read_radii, &write_numbers<4>>("radii"),
    custom_field<&Rectangle::kinds, &read_rect_corner_kinds, &write_kinds<std::array<CornerKind, 4>>>("kinds")
        .optional()
        .omit_if<&all_round<std::array<CornerKind, 4>>>(),
    custom_field<&Rectangle::xf, &read_xf, &write_xf>("xf"),
};
constexpr RecordFields RECTANGLE = variant("variant LiveShape::Rectangle", RECTANGLE_FIELDS);

using Ellipse = LiveShape::Ellipse;
constexpr FieldDef ELLIPSE_FIELDS[] = {
    field<&Ellipse::w>("w"),
    field<&Ellipse::h>("h"),
    custom_field<&Ellipse::pie, &read_pie, &write_numbers<2>>("pie"),
    custom_field<&Ellipse::xf, &read_xf, &write_xf>("xf"),
};
constexpr RecordFields ELLIPSE = variant("variant LiveShape::Ellipse", ELLIPSE_FIELDS);

using Polygon = LiveShape::Polygon;
constexpr FieldDef POLYGON_FIELDS[] = {
    field<&Polygon::radius>("radius"),
    field<&Polygon::sides>("sides"),
    custom_field<&Polygon::xf, &read_xf, &write_xf>("xf"),
    custom_field<&Polygon::radii, &read_f64_list, &write_list>("radii").optional().omit(Omit::WhenEmpty),
    custom_field<&Polygon::kinds, &read_corner_kinds, &write_kinds<std::vector<CornerKind>>>("kinds")
        .optional()
        .omit_if<&all_round<std::vector<CornerKind>>>(),
};
constexpr RecordFields POLYGON = variant("variant LiveShape::Polygon", POLYGON_FIELDS);

using Line = LiveShape::Line;
constexpr FieldDef LINE_FIELDS[] = {
    custom_field<&Line::a, &read_point, &write_position>("a"),
    custom_field<&Line::b, &read_point, &write_position>("b"),
};
constexpr RecordFields LINE = variant("variant LiveShape::Line", LINE_FIELDS);

using ShapePath = LiveShape::Path;
constexpr FieldDef PATH_FIELDS[] = {
    custom_field<&ShapePath::base, &tarnolite_geom::path::read_path, &tarnolite_geom::path::write_path>("base"),
    custom_field<&ShapePath::radii, &read_f64_list, &write_list>("radii").optional().omit(Omit::WhenEmpty),
    custom_field<&ShapePath::kinds, &read_corner_kinds, &write_kinds<std::vector<CornerKind>>>("kinds")
        .optional()
        .omit_if<&all_round<std::vector<CornerKind>>>(),
};
constexpr RecordFields PATH = variant("variant LiveShape::Path", PATH_FIELDS);

}  // namespace

Result<LiveShape> read_live_shape(ValueRef v) {
    const auto tagged = TARNOLITE_TRY(tarnolite_json::read_tagged(v, "shape", "LiveShape", SHAPES));
    LiveShape shape;
    switch (tagged.variant) {
        case 0: shape.value = TARNOLITE_TRY(tarnolite_json::read_record<Rectangle>(tagged.body, RECTANGLE)); break;
        case 1: shape.value = TARNOLITE_TRY(tarnolite_json::read_record<Ellipse>(tagged.body, ELLIPSE)); break;
        case 2: shape.value = TARNOLITE_TRY(tarnolite_json::read_record<Polygon>(tagged.body, POLYGON)); break;
        case 3: shape.value = TARNOLITE_TRY(tarnolite_json::read_record<Line>(tagged.body, LINE)); break;
        default: shape.value = TARNOLITE_TRY(tarnolite_json::read_record<ShapePath>(tagged.body, PATH)); break;
    }
    return shape;
}

void write_live_shape(Writer& w, const LiveShape& shape) {
    w.begin_object();
    w.key("shape");
    w.string(SHAPES[shape.value.index()]);
    std::visit(
        [&w](const auto& s) {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, Rectangle>) {
                tarnolite_json::write_fields(w, RECTANGLE, s);
            } else if constexpr (std::is_same_v<S, Ellipse>) {
                tarnolite_json::write_fields(w, ELLIPSE, s);
            } else if constexpr (std::is_same_v<S, Polygon>) {
                tarnolite_json::write_fields(w, POLYGON, s);
            } else if constexpr (std::is_same_v<S, Line>) {
                tarnolite_json::write_fields(w, LINE, s);
            } else {
                tarnolite_json::write_fields(w, PATH, s);
            }
        },
        shape.value);
    w.end_object();
}

}  // namespace tarnolite_doc::node
