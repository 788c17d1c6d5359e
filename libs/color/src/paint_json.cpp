// JSON form of paints: internally tagged by "type". The gradient variant has
// no nested object of its own; its keys sit beside "type".
#include "tarnolite/color/paint.hpp"

#include <array>

#include "json_values.hpp"

namespace tarnolite_color {

using namespace json_detail;
using tarnolite_json::Result;
using tarnolite_json::ValueRef;
using tarnolite_json::Writer;

namespace {

constexpr std::string_view KEY_TYPE = "type";
constexpr std::array<std::string_view, 4> VARIANT_NAMES{"none", "solid", "gradient", "pattern"};

// The variants' members sit beside "type". A linked colour's tint is written
// when it is not exactly 1; a pattern's placement when it is not the
// identity (-0 counts as 0; a NaN coefficient is not the identity).
void write_swatch_name(Writer& w, const std::optional<std::string>& name) { w.string(*name); }

constexpr FieldDef SOLID_FIELDS[] = {
    custom_field<&Paint::Solid::color, &tarnolite_color::read_color, &tarnolite_color::write_color>("color"),
    custom_field<&Paint::Solid::swatch, &read_optional_string, &write_swatch_name>("swatch").optional().omit(Omit::WhenEmpty),
    field<&Paint::Solid::tint>("tint").optional().omit(Omit::WhenDefault),
};
constexpr RecordFields SOLID{"variant Paint::Solid", SOLID_FIELDS};

constexpr FieldDef PATTERN_FIELDS[] = {
    field<&Paint::Pattern::pattern>("pattern"),
    custom_field<&Paint::Pattern::xf, &read_affine, &write_affine>("xf").optional().omit(Omit::WhenDefault),
};
constexpr RecordFields PATTERN{"variant Paint::Pattern", PATTERN_FIELDS};

Result<Paint> read_none(ValueRef body) {
    // Whatever else a none paint's object holds is ignored.
    if (body.is_array()) TARNOLITE_TRY(no_surplus(body, 0, 0));
    return Paint::none();
}

Result<Paint> read_solid(ValueRef body) {
    return Paint(TARNOLITE_TRY(tarnolite_json::read_record<Paint::Solid>(body, SOLID)));
}

Result<Paint> read_pattern(ValueRef body) {
    return Paint(TARNOLITE_TRY(tarnolite_json::read_record<Paint::Pattern>(body, PATTERN)));
}

}  // namespace

void Paint::serialize(Writer& w) const {
    w.begin_object();
    w.key(KEY_TYPE);
    w.string(VARIANT_NAMES[static_cast<std::size_t>(kind())]);
    if (const Solid* s = if_solid()) {
        tarnolite_json::write_fields(w, SOLID, *s);
    } else if (const gradient::GradientPaint* g = if_gradient()) {
        g->serialize_members(w);
    } else if (const Pattern* p = if_pattern()) {
        tarnolite_json::write_fields(w, PATTERN, *p);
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
