#include "tarnolite/doc/stroke_json.hpp"

#include <cmath>
#include <span>
#include <string_view>

#include <nlohmann/json.hpp>

#include "tarnolite/color/blend/blend_mode_json.hpp"
#include "tarnolite/doc/appearance_json.hpp"
#include "tarnolite/json/reader.hpp"
#include "tarnolite/json/record.hpp"
#include "tarnolite/json/value_ref.hpp"
#include "tarnolite/json/writer.hpp"

namespace tarnolite_doc::appearance {

using tarnolite_json::FieldDef;
using tarnolite_json::Omit;
using tarnolite_json::RecordFields;
using tarnolite_json::Result;
using tarnolite_json::SequenceReader;
using tarnolite_json::custom_field;
using tarnolite_json::field;
using tarnolite_json::ValueRef;
using tarnolite_json::Writer;

namespace {

constexpr std::string_view CAP_NAMES[] = {"Butt", "Round", "Square"};
constexpr std::string_view JOIN_NAMES[] = {"Miter", "Round", "Bevel"};
constexpr std::string_view ALIGN_NAMES[] = {"Center", "Inside", "Outside"};
constexpr std::string_view ARROW_ALIGN_NAMES[] = {"Extend", "Tip"};
constexpr std::string_view GRADIENT_MODE_NAMES[] = {"Within", "Along", "Across"};

// The stroke enumerations describe a null they refuse as "null".
template <class E>
Result<E> read_stroke_enum(ValueRef v, std::span<const std::string_view> names) {
    if (v.is_null()) {
        return std::unexpected(
            v.locate(tarnolite_json::Error(tarnolite_json::Category::Data, "invalid type: null, expected string or map")));
    }
    return tarnolite_json::read_enum<E>(v, names);
}

template <class E, std::size_t N>
std::string_view name_of(E v, const std::string_view (&names)[N]) {
    const auto i = static_cast<std::size_t>(v);
    return i < N ? names[i] : std::string_view{};
}

// ---- dash

// Lengths without a JSON form are written as values that read back as a
// plain dash: -1 in the pattern, 0 for the offset.
void write_dash_pattern(Writer& w, const std::vector<double>& pattern) {
    w.begin_array();
    for (double len : pattern) w.f64(std::isfinite(len) ? len : -1.0);
    w.end_array();
}
void write_dash_offset(Writer& w, const double& offset) { w.f64(std::isfinite(offset) ? offset : 0.0); }

constexpr FieldDef DASH_FIELDS[] = {
    custom_field<&Dash::pattern, nullptr, &write_dash_pattern>("pattern"),
    custom_field<&Dash::offset, nullptr, &write_dash_offset>("offset").optional(),
    field<&Dash::align_corners>("align_corners").optional(),
};
constexpr RecordFields DASH{"Dash", DASH_FIELDS};

// ---- profiles

Result<WidthPoint> read_width_point(ValueRef v) {
    TARNOLITE_TRY(tarnolite_json::expect_length(v, 3));
    WidthPoint p;
    SequenceReader e(v);
    p.t = TARNOLITE_TRY(tarnolite_json::read_f64(*e.next()));
    p.left = TARNOLITE_TRY(tarnolite_json::read_f64(*e.next()));
    p.right = TARNOLITE_TRY(tarnolite_json::read_f64(*e.next()));
    return p;
}

Result<PressurePoint> read_pressure_point(ValueRef v) {
    TARNOLITE_TRY(tarnolite_json::expect_length(v, 2));
    PressurePoint p;
    SequenceReader e(v);
    p.t = TARNOLITE_TRY(tarnolite_json::read_f64(*e.next()));
    p.pressure = TARNOLITE_TRY(tarnolite_json::read_f64(*e.next()));
    return p;
}

void write_width_point(Writer& w, const WidthPoint& p) {
    w.begin_array();
    w.f64(p.t);
    w.f64(p.left);
    w.f64(p.right);
    w.end_array();
}

void write_pressure_point(Writer& w, const PressurePoint& p) {
    w.begin_array();
    w.f64(p.t);
    w.f64(p.pressure);
    w.end_array();
}

template <class Point, auto Read>
Result<std::vector<Point>> read_points(ValueRef v) {
    return tarnolite_json::read_vec<Point>(v, Read);
}
template <class Point, auto Write>
void write_points(Writer& w, const std::vector<Point>& points) {
    w.begin_array();
    for (const Point& p : points) Write(w, p);
    w.end_array();
}

// Records of one required field "points": {"points": [...]} or [[...]].
constexpr FieldDef WIDTH_PROFILE_FIELDS[] = {
    custom_field<&WidthProfile::points, &read_points<WidthPoint, &read_width_point>,
                 &write_points<WidthPoint, &write_width_point>>("points"),
};
constexpr RecordFields WIDTH_PROFILE{"WidthProfile", WIDTH_PROFILE_FIELDS};
constexpr FieldDef PRESSURE_PROFILE_FIELDS[] = {
    custom_field<&PressureProfile::points, &read_points<PressurePoint, &read_pressure_point>,
                 &write_points<PressurePoint, &write_pressure_point>>("points"),
};
constexpr RecordFields PRESSURE_PROFILE{"PressureProfile", PRESSURE_PROFILE_FIELDS};

// ---- stroke item

Result<std::array<double, 2>> read_arrow_scale(ValueRef v) {
    TARNOLITE_TRY(tarnolite_json::expect_length(v, 2));
    SequenceReader e(v);
    std::array<double, 2> scale{};
    scale[0] = TARNOLITE_TRY(tarnolite_json::read_f64(*e.next()));
    scale[1] = TARNOLITE_TRY(tarnolite_json::read_f64(*e.next()));
    return scale;
}
void write_arrow_scale(Writer& w, const std::array<double, 2>& scale) {
    w.begin_array();
    w.f64(scale[0]);
    w.f64(scale[1]);
    w.end_array();
}

}  // namespace

// The stroke's keys in the order written; fields at their defaults are left
// out, "paint" and "width" (both required) always written.
namespace {
using tarnolite_color::blend::read_blend_mode;
using tarnolite_color::blend::write_blend_mode;
constexpr FieldDef STROKE_FIELDS[] = {
    field<&StrokeLayer::paint>("paint"),
    field<&StrokeLayer::width>("width"),
    field<&StrokeLayer::cap>("cap").optional().omit(Omit::WhenDefault),
    field<&StrokeLayer::join>("join").optional().omit(Omit::WhenDefault),
    field<&StrokeLayer::miter_limit>("miter_limit").optional().omit(Omit::WhenDefault),
    custom_field<&StrokeLayer::align, &read_stroke_align, &write_stroke_align>("align").optional().omit(Omit::WhenDefault),
    field<&StrokeLayer::dash>("dash").optional().omit(Omit::WhenEmpty),
    field<&StrokeLayer::start_arrow>("start_arrow").optional().omit(Omit::WhenEmpty),
    field<&StrokeLayer::end_arrow>("end_arrow").optional().omit(Omit::WhenEmpty),
    custom_field<&StrokeLayer::arrow_scale, &read_arrow_scale, &write_arrow_scale>("arrow_scale")
        .optional()
        .omit(Omit::WhenDefault),
    field<&StrokeLayer::profile>("profile").optional().omit(Omit::WhenEmpty),
    field<&StrokeLayer::brush>("brush").optional().omit(Omit::WhenEmpty),
    field<&StrokeLayer::opacity>("opacity").optional().omit(Omit::WhenDefault),
    custom_field<&StrokeLayer::blend, &read_blend_mode, &write_blend_mode>(tarnolite_color::blend::BLEND_KEY)
        .optional()
        .omit(Omit::WhenDefault),
    field<&StrokeLayer::visible>("visible").optional().omit(Omit::WhenDefault),
    custom_field<&StrokeLayer::effects, &read_effects, &write_effects>("effects").optional().omit(Omit::WhenEmpty),
    custom_field<&StrokeLayer::arrow_align, &read_arrow_align, &write_arrow_align>("arrow_align")
        .optional()
        .omit(Omit::WhenDefault),
    field<&StrokeLayer::overprint>("overprint").optional().omit(Omit::WhenDefault),
    custom_field<&StrokeLayer::gradient_mode, &read_stroke_gradient_mode, &write_stroke_gradient_mode>("gradient_mode")
        .optional()
        .omit(Omit::WhenDefault),
    field<&StrokeLayer::pressure>("pressure").optional().omit(Omit::WhenEmpty),
};
constexpr RecordFields STROKE{"StrokeLayer", STROKE_FIELDS};

constexpr FieldDef SAVED_PROFILE_FIELDS[] = {
    field<&SavedProfile::name>("name"),
    field<&SavedProfile::profile>("profile"),
};
constexpr RecordFields SAVED_PROFILE{"SavedProfile", SAVED_PROFILE_FIELDS};
}  // namespace

// ---- enumeration names

std::string_view line_cap_name(LineCap v) { return name_of(v, CAP_NAMES); }
std::string_view line_join_name(LineJoin v) { return name_of(v, JOIN_NAMES); }
std::string_view stroke_align_name(StrokeAlign v) { return name_of(v, ALIGN_NAMES); }
std::string_view arrow_align_name(ArrowAlign v) { return name_of(v, ARROW_ALIGN_NAMES); }
std::string_view stroke_gradient_mode_name(StrokeGradientMode v) { return name_of(v, GRADIENT_MODE_NAMES); }

Result<LineCap> read_line_cap(ValueRef v) { return read_stroke_enum<LineCap>(v, CAP_NAMES); }
Result<LineJoin> read_line_join(ValueRef v) { return read_stroke_enum<LineJoin>(v, JOIN_NAMES); }
Result<StrokeAlign> read_stroke_align(ValueRef v) { return read_stroke_enum<StrokeAlign>(v, ALIGN_NAMES); }
Result<ArrowAlign> read_arrow_align(ValueRef v) {
    return read_stroke_enum<ArrowAlign>(v, ARROW_ALIGN_NAMES);
}
Result<StrokeGradientMode> read_stroke_gradient_mode(ValueRef v) {
    return read_stroke_enum<StrokeGradientMode>(v, GRADIENT_MODE_NAMES);
}
void write_line_cap(Writer& w, LineCap v) { w.string(line_cap_name(v)); }
void write_line_join(Writer& w, LineJoin v) { w.string(line_join_name(v)); }
void write_stroke_align(Writer& w, StrokeAlign v) { w.string(stroke_align_name(v)); }
void write_arrow_align(Writer& w, ArrowAlign v) { w.string(arrow_align_name(v)); }
void write_stroke_gradient_mode(Writer& w, StrokeGradientMode v) { w.string(stroke_gradient_mode_name(v)); }

// ---- dashes

Result<Dash> read_dash(ValueRef v) { return tarnolite_json::read_record<Dash>(v, DASH); }

Result<std::optional<Dash>> read_optional_dash(ValueRef v) { return tarnolite_json::read_option<Dash>(v, read_dash); }

void write_dash(Writer& w, const Dash& dash) { tarnolite_json::write_record(w, DASH, dash); }

void write_optional_dash(Writer& w, const std::optional<Dash>& dash) {
    if (dash) {
        write_dash(w, *dash);
    } else {
        w.null();
    }
}

// ---- arrowheads

Result<Arrowhead> read_arrowhead(ValueRef v) { return tarnolite_json::read_enum<Arrowhead>(v, ARROWHEAD_NAMES); }

Result<std::optional<Arrowhead>> read_optional_arrowhead(ValueRef v) {
    return tarnolite_json::read_option<Arrowhead>(v, read_arrowhead);
}

void write_arrowhead(Writer& w, Arrowhead head) { w.string(arrowhead_name(head)); }

nlohmann::json arrowhead_value(const std::optional<Arrowhead>& head) {
    if (!head) return nullptr;
    return std::string(arrowhead_name(*head));
}

// ---- profiles

Result<WidthProfile> read_width_profile(ValueRef v) { return tarnolite_json::read_record<WidthProfile>(v, WIDTH_PROFILE); }

Result<PressureProfile> read_pressure_profile(ValueRef v) {
    return tarnolite_json::read_record<PressureProfile>(v, PRESSURE_PROFILE);
}

Result<SavedProfile> read_saved_profile(ValueRef v) { return tarnolite_json::read_record<SavedProfile>(v, SAVED_PROFILE); }

Result<std::vector<SavedProfile>> read_saved_profiles(ValueRef v) {
    return tarnolite_json::read_vec<SavedProfile>(v, read_saved_profile);
}

void write_width_profile(Writer& w, const WidthProfile& profile) { tarnolite_json::write_record(w, WIDTH_PROFILE, profile); }

void write_pressure_profile(Writer& w, const PressureProfile& profile) {
    tarnolite_json::write_record(w, PRESSURE_PROFILE, profile);
}

void write_saved_profile(Writer& w, const SavedProfile& saved) { tarnolite_json::write_record(w, SAVED_PROFILE, saved); }

void write_saved_profiles(Writer& w, const std::vector<SavedProfile>& saved) {
    w.begin_array();
    for (const SavedProfile& s : saved) write_saved_profile(w, s);
    w.end_array();
}

// ---- the stroke item

Result<StrokeLayer> StrokeLayer::deserialize(ValueRef v) { return tarnolite_json::read_record<StrokeLayer>(v, STROKE); }

Result<StrokeLayer> read_stroke_layer(ValueRef body) { return StrokeLayer::deserialize(body); }

void write_stroke_fields(Writer& w, const StrokeLayer& s) { tarnolite_json::write_fields(w, STROKE, s); }

// ---- record hooks

Result<void> read_value(ValueRef v, LineCap& out) {
    out = TARNOLITE_TRY(read_line_cap(v));
    return {};
}
Result<void> read_value(ValueRef v, LineJoin& out) {
    out = TARNOLITE_TRY(read_line_join(v));
    return {};
}
Result<void> read_value(ValueRef v, Dash& out) {
    out = TARNOLITE_TRY(read_dash(v));
    return {};
}
Result<void> read_value(ValueRef v, Arrowhead& out) {
    out = TARNOLITE_TRY(read_arrowhead(v));
    return {};
}
Result<void> read_value(ValueRef v, WidthProfile& out) {
    out = TARNOLITE_TRY(read_width_profile(v));
    return {};
}
Result<void> read_value(ValueRef v, PressureProfile& out) {
    out = TARNOLITE_TRY(read_pressure_profile(v));
    return {};
}
Result<void> read_value(ValueRef v, SavedProfile& out) {
    out = TARNOLITE_TRY(read_saved_profile(v));
    return {};
}
void write_value(Writer& w, LineCap v) { write_line_cap(w, v); }
void write_value(Writer& w, LineJoin v) { write_line_join(w, v); }
void write_value(Writer& w, const Dash& v) { write_dash(w, v); }
void write_value(Writer& w, Arrowhead v) { write_arrowhead(w, v); }
void write_value(Writer& w, const WidthProfile& v) { write_width_profile(w, v); }
void write_value(Writer& w, const PressureProfile& v) { write_pressure_profile(w, v); }
void write_value(Writer& w, const SavedProfile& v) { write_saved_profile(w, v); }

}  // namespace tarnolite_doc::appearance
