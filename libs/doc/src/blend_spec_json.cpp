#include "tarnolite/doc/blend_spec_json.hpp"

#include "record_json.hpp"
#include "tarnolite/json/record.hpp"
#include "tarnolite/geom/path_json.hpp"

namespace tarnolite_doc::live {

using namespace json_detail;

namespace {

constexpr std::string_view SPACINGS[] = {"smoothColor", "steps", "distance"};
constexpr std::string_view ORIENTATIONS[] = {"alignToPage", "alignToPath"};

}  // namespace

// Spacing is an externally tagged enumeration: a bare name for the variant
// without data, a one-key object for the others.
Result<BlendSpacing> read_blend_spacing(ValueRef v) {
    BlendSpacing out;
    if (v.is_string()) {
        const std::string_view name = v.as_string();
        const std::size_t i = tarnolite_json::field_index(name, SPACINGS);
        if (i == tarnolite_json::NO_FIELD) return std::unexpected(v.unknown_variant(name, SPACINGS));
        if (i != 0) return std::unexpected(v.locate(Error::custom("invalid type: unit variant, expected newtype variant")));
        return out;
    }
    if (!v.is_object()) return std::unexpected(v.invalid_type("string or map"));
    auto members = v.members();
    auto it = members.begin();
    if (it == members.end()) return std::unexpected(v.invalid_value("map with a single key"));
    const tarnolite_json::Member m = *it;
    if (++it != members.end()) return std::unexpected(v.invalid_value("map with a single key"));
    const std::size_t i = tarnolite_json::field_index(m.key, SPACINGS);
    if (i == tarnolite_json::NO_FIELD) return std::unexpected(m.locate_key(Error::unknown_variant(m.key, SPACINGS)));
    switch (i) {
        case 0: TARNOLITE_TRY(tarnolite_json::read_unit(m.value)); break;
        case 1: out.value = BlendSpacing::Steps{TARNOLITE_TRY(tarnolite_json::read_u32(m.value))}; break;
        default: out.value = BlendSpacing::Distance{TARNOLITE_TRY(tarnolite_json::read_f64(m.value))}; break;
    }
    return out;
}

void write_blend_spacing(Writer& w, const BlendSpacing& s) {
    if (const auto* steps = std::get_if<BlendSpacing::Steps>(&s.value)) {
        w.begin_object();
        w.key("steps");
        w.u64(steps->n);
        w.end_object();
    } else if (const auto* d = std::get_if<BlendSpacing::Distance>(&s.value)) {
        w.begin_object();
        w.key("distance");
        w.f64(d->d);
        w.end_object();
    } else {
        w.string("smoothColor");
    }
}

namespace {

using tarnolite_json::FieldDef;
using tarnolite_json::Forms;
using tarnolite_json::Omit;
using tarnolite_json::RecordFields;
using tarnolite_json::custom_field;
using tarnolite_json::enum_field;
using tarnolite_json::field;

constexpr RecordFields record(std::string_view name, std::span<const FieldDef> fields) {
    return {name, fields, Forms::ObjectOrArray, tarnolite_json::Surplus::BySource};
}

Result<std::optional<tarnolite_geom::path::PathData>> read_spine(ValueRef v) {
    return read_opt(v, tarnolite_geom::path::read_path);
}
void write_spine(Writer& w, const std::optional<tarnolite_geom::path::PathData>& spine) {
    tarnolite_geom::path::write_path(w, *spine);
}

// The spine, key anchors and starts only when there are any.
constexpr FieldDef BLEND_FIELDS[] = {
    custom_field<&BlendSpec::spacing, &read_blend_spacing, &write_blend_spacing>("spacing").optional(),
    enum_field<&BlendSpec::orientation, ORIENTATIONS>("orientation").optional(),
    custom_field<&BlendSpec::spine, &read_spine, &write_spine>("spine").optional().omit(Omit::WhenEmpty),
    field<&BlendSpec::key_anchors>("keyAnchors").optional().omit(Omit::WhenEmpty),
    field<&BlendSpec::starts>("starts").optional().omit(Omit::WhenEmpty),
};
constexpr RecordFields BLEND = record("BlendSpec", BLEND_FIELDS);

}  // namespace

Result<BlendSpec> read_blend_spec(ValueRef v) { return tarnolite_json::read_record<BlendSpec>(v, BLEND); }

void write_blend_spec(Writer& w, const BlendSpec& spec) { tarnolite_json::write_record(w, BLEND, spec); }

}  // namespace tarnolite_doc::live
