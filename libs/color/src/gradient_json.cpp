// JSON form of gradients, gradient geometry, gradient paints and freeform
// gradients. Writers leave out exactly the optional keys named in each
// record's comment; readers accept the object form and the array form of
// every record and fill the documented defaults.
#include "tarnolite/color/freeform.hpp"
#include "tarnolite/color/gradient.hpp"

#include <array>

#include "json_values.hpp"

namespace tarnolite_color {

namespace gradient {

using namespace json_detail;
using tarnolite_json::Result;
using tarnolite_json::ValueRef;
using tarnolite_json::Writer;

namespace {

constexpr std::array<std::string_view, 3> KIND_NAMES{"Linear", "Radial", "Freeform"};

void write_name(Writer& w, const std::optional<std::string>& name) { w.string(*name); }
void write_focal(Writer& w, const std::optional<tarnolite_geom::Point>& p) { write_point(w, *p); }
Result<std::optional<tarnolite_geom::Point>> read_focal(ValueRef v) {
    return tarnolite_json::read_option<tarnolite_geom::Point>(v, &read_point);
}

// A stop writes its swatch only when linked and its tint only when not
// exactly 1.
constexpr FieldDef STOP_FIELDS[] = {
    field<&GradientStop::offset>("offset"),
    custom_field<&GradientStop::color, &tarnolite_color::read_color, &tarnolite_color::write_color>("color"),
    field<&GradientStop::opacity>("opacity").optional(),
    field<&GradientStop::midpoint>("midpoint").optional(),
    custom_field<&GradientStop::swatch, &read_optional_string, &write_name>("swatch").optional().omit(Omit::WhenEmpty),
    field<&GradientStop::tint>("tint").optional().omit(Omit::WhenDefault),
};
constexpr RecordFields STOP{"GradientStop", STOP_FIELDS};

Result<GradientKind> read_kind(ValueRef v) { return tarnolite_json::read_enum<GradientKind>(v, KIND_NAMES); }
void write_kind(Writer& w, const GradientKind& kind) { w.string(gradient_kind_name(kind)); }
Result<std::vector<GradientStop>> read_stops(ValueRef v) {
    return tarnolite_json::read_vec<GradientStop>(v, &GradientStop::deserialize);
}
void write_stops(Writer& w, const std::vector<GradientStop>& stops) {
    w.begin_array();
    for (const GradientStop& stop : stops) stop.serialize(w);
    w.end_array();
}

constexpr FieldDef GRADIENT_FIELDS[] = {
    custom_field<&Gradient::kind, &read_kind, &write_kind>("kind"),
    custom_field<&Gradient::stops, &read_stops, &write_stops>("stops"),
};
constexpr RecordFields GRADIENT{"Gradient", GRADIENT_FIELDS};

constexpr FieldDef GEOM_FIELDS[] = {
    custom_field<&GradientGeom::start, &read_point, &write_point>("start"),
    custom_field<&GradientGeom::end, &read_point, &write_point>("end"),
    field<&GradientGeom::aspect>("aspect").optional(),
    custom_field<&GradientGeom::focal, &read_focal, &write_focal>("focal").optional().omit(Omit::WhenEmpty),
};
constexpr RecordFields GEOM{"GradientGeom", GEOM_FIELDS};

Result<Gradient> read_gradient(ValueRef v) { return Gradient::deserialize(v); }
void write_gradient(Writer& w, const Gradient& g) { g.serialize(w); }
Result<std::optional<GradientGeom>> read_geom(ValueRef v) {
    return tarnolite_json::read_option<GradientGeom>(v, &GradientGeom::deserialize);
}
void write_geom(Writer& w, const std::optional<GradientGeom>& g) { g->serialize(w); }
Result<std::optional<freeform::Freeform>> read_freeform(ValueRef v) {
    return tarnolite_json::read_option<freeform::Freeform>(v, &freeform::Freeform::deserialize);
}
void write_freeform(Writer& w, const std::optional<freeform::Freeform>& f) { f->serialize(w); }

// The gradient paint's keys also sit beside a paint's "type".
constexpr FieldDef PAINT_FIELDS[] = {
    custom_field<&GradientPaint::gradient, &read_gradient, &write_gradient>("gradient"),
    custom_field<&GradientPaint::geom, &read_geom, &write_geom>("geom").optional().omit(Omit::WhenEmpty),
    field<&GradientPaint::angle>("angle").optional(),
    custom_field<&GradientPaint::swatch, &read_optional_string, &write_name>("swatch").optional().omit(Omit::WhenEmpty),
    custom_field<&GradientPaint::freeform, &read_freeform, &write_freeform>("freeform").optional().omit(Omit::WhenEmpty),
};
constexpr RecordFields PAINT{"GradientPaint", PAINT_FIELDS};

}  // namespace

void GradientStop::serialize(Writer& w) const { tarnolite_json::write_record(w, STOP, *this); }

Result<GradientStop> GradientStop::deserialize(ValueRef v) { return tarnolite_json::read_record<GradientStop>(v, STOP); }

void Gradient::serialize(Writer& w) const { tarnolite_json::write_record(w, GRADIENT, *this); }

Result<Gradient> Gradient::deserialize(ValueRef v) { return tarnolite_json::read_record<Gradient>(v, GRADIENT); }

void GradientGeom::serialize(Writer& w) const { tarnolite_json::write_record(w, GEOM, *this); }

Result<GradientGeom> GradientGeom::deserialize(ValueRef v) { return tarnolite_json::read_record<GradientGeom>(v, GEOM); }

void GradientPaint::serialize_members(Writer& w) const { tarnolite_json::write_fields(w, PAINT, *this); }

void GradientPaint::serialize(Writer& w) const { tarnolite_json::write_record(w, PAINT, *this); }

Result<GradientPaint> GradientPaint::deserialize(ValueRef v) { return tarnolite_json::read_record<GradientPaint>(v, PAINT); }

}  // namespace gradient

namespace freeform {

using namespace json_detail;
using tarnolite_json::Result;
using tarnolite_json::ValueRef;
using tarnolite_json::Writer;

namespace {

constexpr std::array<std::string_view, 2> MODE_NAMES{"points", "lines"};

Result<std::vector<std::size_t>> read_line(ValueRef v) {
    return tarnolite_json::read_vec<std::size_t>(v, [](ValueRef e) -> Result<std::size_t> {
        return static_cast<std::size_t>(TARNOLITE_TRY(tarnolite_json::read_u64(e)));
    });
}
Result<std::vector<std::vector<std::size_t>>> read_lines(ValueRef v) {
    return tarnolite_json::read_vec<std::vector<std::size_t>>(v, &read_line);
}
void write_lines(Writer& w, const std::vector<std::vector<std::size_t>>& lines) {
    w.begin_array();
    for (const std::vector<std::size_t>& line : lines) {
        w.begin_array();
        for (std::size_t index : line) w.u64(index);
        w.end_array();
    }
    w.end_array();
}
Result<FreeformMode> read_mode(ValueRef v) { return tarnolite_json::read_enum<FreeformMode>(v, MODE_NAMES); }
void write_mode(Writer& w, const FreeformMode& mode) { w.string(freeform_mode_name(mode)); }
Result<std::vector<FreeformPoint>> read_points(ValueRef v) {
    return tarnolite_json::read_vec<FreeformPoint>(v, &FreeformPoint::deserialize);
}
void write_points(Writer& w, const std::vector<FreeformPoint>& points) {
    w.begin_array();
    for (const FreeformPoint& p : points) p.serialize(w);
    w.end_array();
}

constexpr FieldDef POINT_FIELDS[] = {
    custom_field<&FreeformPoint::at, &read_point, &write_point>("at"),
    custom_field<&FreeformPoint::color, &tarnolite_color::read_color, &tarnolite_color::write_color>("color"),
    field<&FreeformPoint::opacity>("opacity").optional(),
    field<&FreeformPoint::spread>("spread").optional(),
};
constexpr RecordFields POINT{"FreeformPoint", POINT_FIELDS};

// "lines" only when there are any, "mode" only in lines mode.
constexpr FieldDef FREEFORM_FIELDS[] = {
    custom_field<&Freeform::points, &read_points, &write_points>("points"),
    custom_field<&Freeform::lines, &read_lines, &write_lines>("lines").optional().omit(Omit::WhenEmpty),
    custom_field<&Freeform::mode, &read_mode, &write_mode>("mode").optional().omit(Omit::WhenDefault),
};
constexpr RecordFields FREEFORM{"Freeform", FREEFORM_FIELDS};

}  // namespace

void FreeformPoint::serialize(Writer& w) const { tarnolite_json::write_record(w, POINT, *this); }

Result<FreeformPoint> FreeformPoint::deserialize(ValueRef v) { return tarnolite_json::read_record<FreeformPoint>(v, POINT); }

void Freeform::serialize(Writer& w) const { tarnolite_json::write_record(w, FREEFORM, *this); }

Result<Freeform> Freeform::deserialize(ValueRef v) { return tarnolite_json::read_record<Freeform>(v, FREEFORM); }

}  // namespace freeform

}  // namespace tarnolite_color
