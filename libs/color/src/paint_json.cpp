// JSON form of paints: internally tagged by "type". The gradient variant has
// no nested object of its own; its keys sit beside "type".
#include "tarnolite/color/paint.hpp"

#include <array>

#include "json_record.hpp"

namespace tarnolite_color {

using json_detail::RecordShape;
using tarnolite_json::Result;
using tarnolite_json::ValueRef;
using tarnolite_json::Writer;

namespace {

constexpr std::string_view KEY_TYPE = "type";
constexpr std::array<std::string_view, 4> VARIANT_NAMES{"none", "solid", "gradient", "pattern"};

constexpr std::array<std::string_view, 3> SOLID_KEYS{"color", "swatch", "tint"};
constexpr RecordShape SOLID_SHAPE{"variant Paint::Solid", SOLID_KEYS, 0b001};

constexpr std::array<std::string_view, 2> PATTERN_KEYS{"pattern", "xf"};
constexpr RecordShape PATTERN_SHAPE{"variant Paint::Pattern", PATTERN_KEYS, 0b01};

Result<Paint> read_none(ValueRef body) {
    // Whatever else a none paint's object holds is ignored.
    if (body.is_array()) TARNOLITE_TRY(json_detail::no_surplus(body, 0, 0));
    return Paint::none();
}

Result<Paint> read_solid(ValueRef body) {
    Paint::Solid solid;
    TARNOLITE_TRY(json_detail::read_record_fields(
        body, SOLID_SHAPE, [&](std::size_t i, ValueRef value) -> Result<void> {
            switch (i) {
            case 0: solid.color = TARNOLITE_TRY(tarnolite_color::read_color(value)); break;
            case 1: solid.swatch = TARNOLITE_TRY(json_detail::read_optional_string(value)); break;
            default: solid.tint = TARNOLITE_TRY(tarnolite_json::read_f32(value)); break;
            }
            return {};
        }));
    return Paint(std::move(solid));
}

Result<Paint> read_pattern(ValueRef body) {
    Paint::Pattern pattern;
    TARNOLITE_TRY(json_detail::read_record_fields(
        body, PATTERN_SHAPE, [&](std::size_t i, ValueRef value) -> Result<void> {
            if (i == 0) {
                pattern.pattern = TARNOLITE_TRY(tarnolite_json::read_string(value));
            } else {
                pattern.xf = TARNOLITE_TRY(json_detail::read_affine(value));
            }
            return {};
        }));
    return Paint(std::move(pattern));
}

}  // namespace

void Paint::serialize(Writer& w) const {
    w.begin_object();
    w.key(KEY_TYPE);
    w.string(VARIANT_NAMES[static_cast<std::size_t>(kind())]);
    if (const Solid* s = if_solid()) {
        w.key(SOLID_KEYS[0]);
        tarnolite_color::write_color(w, s->color);
        if (s->swatch) {
            w.key(SOLID_KEYS[1]);
            w.string(*s->swatch);
        }
        // Exact: a tint of 0.99999 is written.
        if (s->tint != 1.0f) {
            w.key(SOLID_KEYS[2]);
            w.f32(s->tint);
        }
    } else if (const gradient::GradientPaint* g = if_gradient()) {
        g->serialize_members(w);
    } else if (const Pattern* p = if_pattern()) {
        w.key(PATTERN_KEYS[0]);
        w.string(p->pattern);
        // -0 counts as 0; a NaN coefficient is not the identity.
        if (!(p->xf == tarnolite_geom::Affine::identity())) {
            w.key(PATTERN_KEYS[1]);
            json_detail::write_affine(w, p->xf);
        }
    }
    w.end_object();
}

Result<Paint> Paint::deserialize(ValueRef v) {
    const tarnolite_json::Tagged tagged =
        TARNOLITE_TRY(tarnolite_json::read_tagged(v, KEY_TYPE, "Paint", VARIANT_NAMES));
    switch (static_cast<PaintKind>(tagged.variant)) {
    case PaintKind::None: return read_none(tagged.body);
    case PaintKind::Solid: return read_solid(tagged.body);
    case PaintKind::Gradient:
        return Paint::gradient(TARNOLITE_TRY(gradient::GradientPaint::deserialize(tagged.body)));
    case PaintKind::Pattern: return read_pattern(tagged.body);
    }
    return Paint::none();
}

void write_optional_paint(Writer& w, const std::optional<Paint>& paint) {
    if (paint) {
        paint->serialize(w);
    } else {
        w.null();
    }
}

Result<std::optional<Paint>> read_optional_paint(ValueRef v) {
    if (v.is_null()) return std::optional<Paint>();
    return std::optional<Paint>(TARNOLITE_TRY(Paint::deserialize(v)));
}

void write_value(Writer& w, const Paint& paint) { paint.serialize(w); }

Result<void> read_value(ValueRef v, Paint& out) {
    out = TARNOLITE_TRY(Paint::deserialize(v));
    return {};
}

}  // namespace tarnolite_color
