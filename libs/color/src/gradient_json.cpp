// JSON form of gradients, gradient geometry, gradient paints and freeform
// gradients. Writers leave out exactly the optional keys named in each
// record's comment; readers accept the object form and the array form of
// every record and fill the documented defaults.
#include "tarnolite/color/freeform.hpp"
#include "tarnolite/color/gradient.hpp"

#include <array>

#include "json_record.hpp"

namespace tarnolite_color {

namespace gradient {

using json_detail::RecordShape;
using tarnolite_json::Result;
using tarnolite_json::ValueRef;
using tarnolite_json::Writer;

namespace {

constexpr std::array<std::string_view, 3> KIND_NAMES{"Linear", "Radial", "Freeform"};

constexpr std::array<std::string_view, 6> STOP_KEYS{"offset",   "color",  "opacity",
                                                    "midpoint", "swatch", "tint"};
constexpr RecordShape STOP_SHAPE{"GradientStop", STOP_KEYS, 0b000011};

constexpr std::array<std::string_view, 2> GRADIENT_KEYS{"kind", "stops"};
constexpr RecordShape GRADIENT_SHAPE{"Gradient", GRADIENT_KEYS, 0b11};

constexpr std::array<std::string_view, 4> GEOM_KEYS{"start", "end", "aspect", "focal"};
constexpr RecordShape GEOM_SHAPE{"GradientGeom", GEOM_KEYS, 0b0011};

constexpr std::array<std::string_view, 5> PAINT_KEYS{"gradient", "geom", "angle", "swatch", "freeform"};
constexpr RecordShape PAINT_SHAPE{"GradientPaint", PAINT_KEYS, 0b00001};

}  // namespace

void GradientStop::serialize(Writer& w) const {
    w.begin_object();
    w.key(STOP_KEYS[0]);
    w.f32(offset);
    w.key(STOP_KEYS[1]);
    tarnolite_color::write_color(w, color);
    w.key(STOP_KEYS[2]);
    w.f32(opacity);
    w.key(STOP_KEYS[3]);
    w.f32(midpoint);
    if (swatch) {
        w.key(STOP_KEYS[4]);
        w.string(*swatch);
    }
    if (tint != 1.0f) {
        w.key(STOP_KEYS[5]);
        w.f32(tint);
    }
    w.end_object();
}

Result<GradientStop> GradientStop::deserialize(ValueRef v) {
    GradientStop stop;
    TARNOLITE_TRY(
        json_detail::read_record_fields(v, STOP_SHAPE, [&](std::size_t i, ValueRef value) -> Result<void> {
            switch (i) {
            case 0: stop.offset = TARNOLITE_TRY(tarnolite_json::read_f32(value)); break;
            case 1: stop.color = TARNOLITE_TRY(tarnolite_color::read_color(value)); break;
            case 2: stop.opacity = TARNOLITE_TRY(tarnolite_json::read_f32(value)); break;
            case 3: stop.midpoint = TARNOLITE_TRY(tarnolite_json::read_f32(value)); break;
            case 4: stop.swatch = TARNOLITE_TRY(json_detail::read_optional_string(value)); break;
            default: stop.tint = TARNOLITE_TRY(tarnolite_json::read_f32(value)); break;
            }
            return {};
        }));
    return stop;
}

void Gradient::serialize(Writer& w) const {
    w.begin_object();
    w.key(GRADIENT_KEYS[0]);
    w.string(gradient_kind_name(kind));
    w.key(GRADIENT_KEYS[1]);
    w.begin_array();
    for (const GradientStop& stop : stops) stop.serialize(w);
    w.end_array();
    w.end_object();
}

Result<Gradient> Gradient::deserialize(ValueRef v) {
    Gradient g;
    TARNOLITE_TRY(json_detail::read_record_fields(
        v, GRADIENT_SHAPE, [&](std::size_t i, ValueRef value) -> Result<void> {
            if (i == 0) {
                g.kind = TARNOLITE_TRY(tarnolite_json::read_enum<GradientKind>(value, KIND_NAMES));
            } else {
                g.stops =
                    TARNOLITE_TRY(tarnolite_json::read_vec<GradientStop>(value, &GradientStop::deserialize));
            }
            return {};
        }));
    return g;
}

void GradientGeom::serialize(Writer& w) const {
    w.begin_object();
    w.key(GEOM_KEYS[0]);
    json_detail::write_point(w, start);
    w.key(GEOM_KEYS[1]);
    json_detail::write_point(w, end);
    w.key(GEOM_KEYS[2]);
    w.f64(aspect);
    if (focal) {
        w.key(GEOM_KEYS[3]);
        json_detail::write_point(w, *focal);
    }
    w.end_object();
}

Result<GradientGeom> GradientGeom::deserialize(ValueRef v) {
    GradientGeom g;
    TARNOLITE_TRY(
        json_detail::read_record_fields(v, GEOM_SHAPE, [&](std::size_t i, ValueRef value) -> Result<void> {
            switch (i) {
            case 0: g.start = TARNOLITE_TRY(json_detail::read_point(value)); break;
            case 1: g.end = TARNOLITE_TRY(json_detail::read_point(value)); break;
            case 2: g.aspect = TARNOLITE_TRY(tarnolite_json::read_f64(value)); break;
            default:
                g.focal = TARNOLITE_TRY(
                    tarnolite_json::read_option<tarnolite_geom::Point>(value, &json_detail::read_point));
                break;
            }
            return {};
        }));
    return g;
}

void GradientPaint::serialize_members(Writer& w) const {
    w.key(PAINT_KEYS[0]);
    gradient.serialize(w);
    if (geom) {
        w.key(PAINT_KEYS[1]);
        geom->serialize(w);
    }
    w.key(PAINT_KEYS[2]);
    w.f64(angle);
    if (swatch) {
        w.key(PAINT_KEYS[3]);
        w.string(*swatch);
    }
    if (freeform) {
        w.key(PAINT_KEYS[4]);
        freeform->serialize(w);
    }
}

void GradientPaint::serialize(Writer& w) const {
    w.begin_object();
    serialize_members(w);
    w.end_object();
}

Result<GradientPaint> GradientPaint::deserialize(ValueRef v) {
    GradientPaint p;
    TARNOLITE_TRY(
        json_detail::read_record_fields(v, PAINT_SHAPE, [&](std::size_t i, ValueRef value) -> Result<void> {
            switch (i) {
            case 0: p.gradient = TARNOLITE_TRY(Gradient::deserialize(value)); break;
            case 1:
                p.geom = TARNOLITE_TRY(
                    tarnolite_json::read_option<GradientGeom>(value, &GradientGeom::deserialize));
                break;
            case 2: p.angle = TARNOLITE_TRY(tarnolite_json::read_f64(value)); break;
            case 3: p.swatch = TARNOLITE_TRY(json_detail::read_optional_string(value)); break;
            default:
                p.freeform = TARNOLITE_TRY(
                    tarnolite_json::read_option<freeform::Freeform>(value, &freeform::Freeform::deserialize));
                break;
            }
            return {};
        }));
    return p;
}

}  // namespace gradient

namespace freeform {

using json_detail::RecordShape;
using tarnolite_json::Result;
using tarnolite_json::ValueRef;
using tarnolite_json::Writer;

namespace {

constexpr std::array<std::string_view, 2> MODE_NAMES{"points", "lines"};

constexpr std::array<std::string_view, 4> POINT_KEYS{"at", "color", "opacity", "spread"};
constexpr RecordShape POINT_SHAPE{"FreeformPoint", POINT_KEYS, 0b0011};

constexpr std::array<std::string_view, 3> FREEFORM_KEYS{"points", "lines", "mode"};
constexpr RecordShape FREEFORM_SHAPE{"Freeform", FREEFORM_KEYS, 0b001};

Result<std::vector<std::size_t>> read_line(ValueRef v) {
    return tarnolite_json::read_vec<std::size_t>(v, [](ValueRef e) -> Result<std::size_t> {
        return static_cast<std::size_t>(TARNOLITE_TRY(tarnolite_json::read_u64(e)));
    });
}

}  // namespace

void FreeformPoint::serialize(Writer& w) const {
    w.begin_object();
    w.key(POINT_KEYS[0]);
    json_detail::write_point(w, at);
    w.key(POINT_KEYS[1]);
    tarnolite_color::write_color(w, color);
    w.key(POINT_KEYS[2]);
    w.f32(opacity);
    w.key(POINT_KEYS[3]);
    w.f32(spread);
    w.end_object();
}

Result<FreeformPoint> FreeformPoint::deserialize(ValueRef v) {
    FreeformPoint p;
    TARNOLITE_TRY(
        json_detail::read_record_fields(v, POINT_SHAPE, [&](std::size_t i, ValueRef value) -> Result<void> {
            switch (i) {
            case 0: p.at = TARNOLITE_TRY(json_detail::read_point(value)); break;
            case 1: p.color = TARNOLITE_TRY(tarnolite_color::read_color(value)); break;
            case 2: p.opacity = TARNOLITE_TRY(tarnolite_json::read_f32(value)); break;
            default: p.spread = TARNOLITE_TRY(tarnolite_json::read_f32(value)); break;
            }
            return {};
        }));
    return p;
}

void Freeform::serialize(Writer& w) const {
    w.begin_object();
    w.key(FREEFORM_KEYS[0]);
    w.begin_array();
    for (const FreeformPoint& p : points) p.serialize(w);
    w.end_array();
    if (!lines.empty()) {
        w.key(FREEFORM_KEYS[1]);
        w.begin_array();
        for (const std::vector<std::size_t>& line : lines) {
            w.begin_array();
            for (std::size_t index : line) w.u64(index);
            w.end_array();
        }
        w.end_array();
    }
    if (mode == FreeformMode::Lines) {
        w.key(FREEFORM_KEYS[2]);
        w.string(freeform_mode_name(mode));
    }
    w.end_object();
}

Result<Freeform> Freeform::deserialize(ValueRef v) {
    Freeform f;
    TARNOLITE_TRY(json_detail::read_record_fields(
        v, FREEFORM_SHAPE, [&](std::size_t i, ValueRef value) -> Result<void> {
            switch (i) {
            case 0:
                f.points = TARNOLITE_TRY(
                    tarnolite_json::read_vec<FreeformPoint>(value, &FreeformPoint::deserialize));
                break;
            case 1:
                f.lines =
                    TARNOLITE_TRY(tarnolite_json::read_vec<std::vector<std::size_t>>(value, &read_line));
                break;
            default:
                f.mode = TARNOLITE_TRY(tarnolite_json::read_enum<FreeformMode>(value, MODE_NAMES));
                break;
            }
            return {};
        }));
    return f;
}

}  // namespace freeform

}  // namespace tarnolite_color
