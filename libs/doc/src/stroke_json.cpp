#include "tarnolite/doc/stroke_json.hpp"

#include <cmath>
#include <span>
#include <string_view>

#include <nlohmann/json.hpp>

#include "tarnolite/color/blend/blend_mode_json.hpp"
#include "tarnolite/doc/appearance_json.hpp"
#include "tarnolite/json/reader.hpp"
#include "tarnolite/json/value_ref.hpp"
#include "tarnolite/json/writer.hpp"

namespace tarnolite_doc::appearance {

using tarnolite_json::Result;
using tarnolite_json::SequenceReader;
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

constexpr std::string_view DASH_KEYS[] = {"pattern", "offset", "align_corners"};
constexpr std::size_t DASH_PATTERN = 0, DASH_OFFSET = 1, DASH_ALIGN = 2;

Result<std::vector<double>> read_pattern(ValueRef v) {
    return tarnolite_json::read_vec<double>(v, tarnolite_json::read_f64);
}

Result<void> read_dash_field(Dash& d, std::size_t i, ValueRef v) {
    switch (i) {
        case DASH_PATTERN: d.pattern = TARNOLITE_TRY(read_pattern(v)); break;
        case DASH_OFFSET: d.offset = TARNOLITE_TRY(tarnolite_json::read_f64(v)); break;
        case DASH_ALIGN: d.align_corners = TARNOLITE_TRY(tarnolite_json::read_bool(v)); break;
        default: break;
    }
    return {};
}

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

// A record of one required field "points": {"points": [...]} or [[...]].
template <class Point, class ReadPoint>
Result<std::vector<Point>> read_points_record(ValueRef v, std::string_view name, ReadPoint read_point) {
    constexpr std::string_view KEYS[] = {"points"};
    if (v.is_object()) {
        std::vector<Point> points;
        const auto seen = TARNOLITE_TRY(tarnolite_json::walk_fields(v, KEYS, [&](std::size_t, ValueRef value) -> Result<void> {
            points = TARNOLITE_TRY(tarnolite_json::read_vec<Point>(value, read_point));
            return {};
        }));
        if (!seen.test(0)) return std::unexpected(v.missing_field(KEYS[0]));
        return points;
    }
    if (v.is_array()) {
        SequenceReader e(v);
        const auto first = e.next();
        if (!first) return std::unexpected(v.invalid_length(0, tarnolite_json::struct_with_elements(name, 1)));
        auto points = TARNOLITE_TRY(tarnolite_json::read_vec<Point>(*first, read_point));
        TARNOLITE_TRY(e.finish());
        return points;
    }
    return std::unexpected(v.invalid_type(tarnolite_json::struct_text(name)));
}

void write_points_key(Writer& w) { w.key("points"); }

// ---- stroke item

enum StrokeField : std::size_t {
    F_PAINT, F_WIDTH, F_CAP, F_JOIN, F_MITER_LIMIT, F_ALIGN, F_DASH, F_START_ARROW, F_END_ARROW, F_ARROW_SCALE,
    F_PROFILE, F_BRUSH, F_OPACITY, F_BLEND, F_VISIBLE, F_EFFECTS, F_ARROW_ALIGN, F_OVERPRINT, F_GRADIENT_MODE,
    F_PRESSURE, STROKE_FIELD_COUNT,
};

constexpr std::string_view STROKE_KEYS[STROKE_FIELD_COUNT] = {
    "paint", "width", "cap", "join", "miter_limit", "align", "dash", "start_arrow", "end_arrow", "arrow_scale",
    "profile", "brush", "opacity", "blend", "visible", "effects", "arrow_align", "overprint", "gradient_mode",
    "pressure",
};

Result<std::array<double, 2>> read_arrow_scale(ValueRef v) {
    TARNOLITE_TRY(tarnolite_json::expect_length(v, 2));
    SequenceReader e(v);
    std::array<double, 2> scale{};
    scale[0] = TARNOLITE_TRY(tarnolite_json::read_f64(*e.next()));
    scale[1] = TARNOLITE_TRY(tarnolite_json::read_f64(*e.next()));
    return scale;
}

template <class T, class F>
Result<std::optional<T>> optional_of(ValueRef v, F read) {
    return tarnolite_json::read_option<T>(v, read);
}

Result<void> read_stroke_field(StrokeLayer& s, std::size_t i, ValueRef v) {
    switch (static_cast<StrokeField>(i)) {
        case F_PAINT: s.paint = TARNOLITE_TRY(tarnolite_color::Paint::deserialize(v)); break;
        case F_WIDTH: s.width = TARNOLITE_TRY(tarnolite_json::read_f64(v)); break;
        case F_CAP: s.cap = TARNOLITE_TRY(read_line_cap(v)); break;
        case F_JOIN: s.join = TARNOLITE_TRY(read_line_join(v)); break;
        case F_MITER_LIMIT: s.miter_limit = TARNOLITE_TRY(tarnolite_json::read_f64(v)); break;
        case F_ALIGN: s.align = TARNOLITE_TRY(read_stroke_align(v)); break;
        case F_DASH: s.dash = TARNOLITE_TRY(read_optional_dash(v)); break;
        case F_START_ARROW: s.start_arrow = TARNOLITE_TRY(read_optional_arrowhead(v)); break;
        case F_END_ARROW: s.end_arrow = TARNOLITE_TRY(read_optional_arrowhead(v)); break;
        case F_ARROW_SCALE: s.arrow_scale = TARNOLITE_TRY(read_arrow_scale(v)); break;
        case F_PROFILE: s.profile = TARNOLITE_TRY(optional_of<WidthProfile>(v, read_width_profile)); break;
        case F_BRUSH: s.brush = TARNOLITE_TRY(optional_of<std::string>(v, tarnolite_json::read_string)); break;
        case F_OPACITY: s.opacity = TARNOLITE_TRY(tarnolite_json::read_f32(v)); break;
        case F_BLEND: s.blend = TARNOLITE_TRY(tarnolite_color::blend::read_blend_mode(v)); break;
        case F_VISIBLE: s.visible = TARNOLITE_TRY(tarnolite_json::read_bool(v)); break;
        case F_EFFECTS: s.effects = TARNOLITE_TRY(Effect::deserialize(v)); break;
        case F_ARROW_ALIGN: s.arrow_align = TARNOLITE_TRY(read_arrow_align(v)); break;
        case F_OVERPRINT: s.overprint = TARNOLITE_TRY(tarnolite_json::read_bool(v)); break;
        case F_GRADIENT_MODE: s.gradient_mode = TARNOLITE_TRY(read_stroke_gradient_mode(v)); break;
        case F_PRESSURE: s.pressure = TARNOLITE_TRY(optional_of<PressureProfile>(v, read_pressure_profile)); break;
        case STROKE_FIELD_COUNT: break;
    }
    return {};
}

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

Result<Dash> read_dash(ValueRef v) {
    Dash d;
    if (v.is_object()) {
        const auto seen = TARNOLITE_TRY(tarnolite_json::walk_fields(
            v, DASH_KEYS, [&](std::size_t i, ValueRef value) { return read_dash_field(d, i, value); }));
        if (!seen.test(DASH_PATTERN)) return std::unexpected(v.missing_field(DASH_KEYS[DASH_PATTERN]));
        return d;
    }
    if (v.is_array()) {
        SequenceReader e(v);
        for (std::size_t i = 0; i < 3; ++i) {
            const auto element = e.next();
            if (!element) {
                if (i == 0) return std::unexpected(v.invalid_length(0, tarnolite_json::struct_with_elements("Dash", 3)));
                break;
            }
            TARNOLITE_TRY(read_dash_field(d, i, *element));
        }
        TARNOLITE_TRY(e.finish());
        return d;
    }
    return std::unexpected(v.invalid_type(tarnolite_json::struct_text("Dash")));
}

Result<std::optional<Dash>> read_optional_dash(ValueRef v) { return tarnolite_json::read_option<Dash>(v, read_dash); }

void write_dash(Writer& w, const Dash& dash) {
    w.begin_object();
    w.key(DASH_KEYS[DASH_PATTERN]);
    w.begin_array();
    for (double len : dash.pattern) w.f64(std::isfinite(len) ? len : -1.0);
    w.end_array();
    w.key(DASH_KEYS[DASH_OFFSET]);
    w.f64(std::isfinite(dash.offset) ? dash.offset : 0.0);
    w.key(DASH_KEYS[DASH_ALIGN]);
    w.boolean(dash.align_corners);
    w.end_object();
}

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

Result<WidthProfile> read_width_profile(ValueRef v) {
    return WidthProfile{TARNOLITE_TRY(read_points_record<WidthPoint>(v, "WidthProfile", read_width_point))};
}

Result<PressureProfile> read_pressure_profile(ValueRef v) {
    return PressureProfile{TARNOLITE_TRY(read_points_record<PressurePoint>(v, "PressureProfile", read_pressure_point))};
}

Result<SavedProfile> read_saved_profile(ValueRef v) {
    constexpr std::string_view KEYS[] = {"name", "profile"};
    SavedProfile saved;
    auto read_field = [&](std::size_t i, ValueRef value) -> Result<void> {
        if (i == 0) {
            saved.name = TARNOLITE_TRY(tarnolite_json::read_string(value));
        } else {
            saved.profile = TARNOLITE_TRY(read_width_profile(value));
        }
        return {};
    };
    if (v.is_object()) {
        const auto seen = TARNOLITE_TRY(tarnolite_json::walk_fields(v, KEYS, read_field));
        for (std::size_t i = 0; i < 2; ++i) {
            if (!seen.test(i)) return std::unexpected(v.missing_field(KEYS[i]));
        }
        return saved;
    }
    if (v.is_array()) {
        SequenceReader e(v);
        for (std::size_t i = 0; i < 2; ++i) {
            const auto element = e.next();
            if (!element) {
                return std::unexpected(v.invalid_length(i, tarnolite_json::struct_with_elements("SavedProfile", 2)));
            }
            TARNOLITE_TRY(read_field(i, *element));
        }
        TARNOLITE_TRY(e.finish());
        return saved;
    }
    return std::unexpected(v.invalid_type(tarnolite_json::struct_text("SavedProfile")));
}

Result<std::vector<SavedProfile>> read_saved_profiles(ValueRef v) {
    return tarnolite_json::read_vec<SavedProfile>(v, read_saved_profile);
}

void write_width_profile(Writer& w, const WidthProfile& profile) {
    w.begin_object();
    write_points_key(w);
    w.begin_array();
    for (const WidthPoint& p : profile.points) {
        w.begin_array();
        w.f64(p.t);
        w.f64(p.left);
        w.f64(p.right);
        w.end_array();
    }
    w.end_array();
    w.end_object();
}

void write_pressure_profile(Writer& w, const PressureProfile& profile) {
    w.begin_object();
    write_points_key(w);
    w.begin_array();
    for (const PressurePoint& p : profile.points) {
        w.begin_array();
        w.f64(p.t);
        w.f64(p.pressure);
        w.end_array();
    }
    w.end_array();
    w.end_object();
}

void write_saved_profile(Writer& w, const SavedProfile& saved) {
    w.begin_object();
    w.key("name");
    w.string(saved.name);
    w.key("profile");
    write_width_profile(w, saved.profile);
    w.end_object();
}

void write_saved_profiles(Writer& w, const std::vector<SavedProfile>& saved) {
    w.begin_array();
    for (const SavedProfile& s : saved) write_saved_profile(w, s);
    w.end_array();
}

// ---- the stroke item

Result<StrokeLayer> StrokeLayer::deserialize(ValueRef v) {
    StrokeLayer s;
    if (v.is_object()) {
        const auto seen = TARNOLITE_TRY(tarnolite_json::walk_fields(
            v, STROKE_KEYS, [&](std::size_t i, ValueRef value) { return read_stroke_field(s, i, value); }));
        // Paint is reported before width when both are missing.
        if (!seen.test(F_PAINT)) return std::unexpected(v.missing_field(STROKE_KEYS[F_PAINT]));
        if (!seen.test(F_WIDTH)) return std::unexpected(v.missing_field(STROKE_KEYS[F_WIDTH]));
        return s;
    }
    if (v.is_array()) {
        SequenceReader e(v);
        for (std::size_t i = 0; i < STROKE_FIELD_COUNT; ++i) {
            const auto element = e.next();
            if (!element) {
                if (i < 2) {
                    return std::unexpected(
                        v.invalid_length(i, tarnolite_json::struct_with_elements("StrokeLayer", STROKE_FIELD_COUNT)));
                }
                break;
            }
            TARNOLITE_TRY(read_stroke_field(s, i, *element));
        }
        TARNOLITE_TRY(e.finish());
        return s;
    }
    return std::unexpected(v.invalid_type(tarnolite_json::struct_text("StrokeLayer")));
}

Result<StrokeLayer> read_stroke_layer(ValueRef body) { return StrokeLayer::deserialize(body); }

void write_stroke_fields(Writer& w, const StrokeLayer& s) {
    w.key(STROKE_KEYS[F_PAINT]);
    s.paint.serialize(w);
    w.key(STROKE_KEYS[F_WIDTH]);
    w.f64(s.width);
    if (s.cap != LineCap::Butt) {
        w.key(STROKE_KEYS[F_CAP]);
        write_line_cap(w, s.cap);
    }
    if (s.join != LineJoin::Miter) {
        w.key(STROKE_KEYS[F_JOIN]);
        write_line_join(w, s.join);
    }
    if (!(s.miter_limit == 10.0)) {
        w.key(STROKE_KEYS[F_MITER_LIMIT]);
        w.f64(s.miter_limit);
    }
    if (s.align != StrokeAlign::Center) {
        w.key(STROKE_KEYS[F_ALIGN]);
        write_stroke_align(w, s.align);
    }
    if (s.dash) {
        w.key(STROKE_KEYS[F_DASH]);
        write_dash(w, *s.dash);
    }
    if (s.start_arrow) {
        w.key(STROKE_KEYS[F_START_ARROW]);
        write_arrowhead(w, *s.start_arrow);
    }
    if (s.end_arrow) {
        w.key(STROKE_KEYS[F_END_ARROW]);
        write_arrowhead(w, *s.end_arrow);
    }
    if (!(s.arrow_scale[0] == 100.0) || !(s.arrow_scale[1] == 100.0)) {
        w.key(STROKE_KEYS[F_ARROW_SCALE]);
        w.begin_array();
        w.f64(s.arrow_scale[0]);
        w.f64(s.arrow_scale[1]);
        w.end_array();
    }
    if (s.profile) {
        w.key(STROKE_KEYS[F_PROFILE]);
        write_width_profile(w, *s.profile);
    }
    if (s.brush) {
        w.key(STROKE_KEYS[F_BRUSH]);
        w.string(*s.brush);
    }
    if (!(s.opacity == 1.0f)) {
        w.key(STROKE_KEYS[F_OPACITY]);
        w.f32(s.opacity);
    }
    tarnolite_color::blend::write_blend_member(w, s.blend);
    if (!s.visible) {
        w.key(STROKE_KEYS[F_VISIBLE]);
        w.boolean(false);
    }
    if (!s.effects.empty()) {
        w.key(STROKE_KEYS[F_EFFECTS]);
        write_effects(w, s.effects);
    }
    if (s.arrow_align != ArrowAlign::Extend) {
        w.key(STROKE_KEYS[F_ARROW_ALIGN]);
        write_arrow_align(w, s.arrow_align);
    }
    if (s.overprint) {
        w.key(STROKE_KEYS[F_OVERPRINT]);
        w.boolean(true);
    }
    if (s.gradient_mode != StrokeGradientMode::Within) {
        w.key(STROKE_KEYS[F_GRADIENT_MODE]);
        write_stroke_gradient_mode(w, s.gradient_mode);
    }
    if (s.pressure) {
        w.key(STROKE_KEYS[F_PRESSURE]);
        write_pressure_profile(w, *s.pressure);
    }
}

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
