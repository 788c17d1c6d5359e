#include "tarnolite/color/swatch.hpp"

#include <array>

#include "json_values.hpp"

namespace tarnolite_color::swatch {

using namespace json_detail;
using tarnolite_json::Result;
using tarnolite_json::ValueRef;
using tarnolite_json::Writer;

namespace {

constexpr FieldDef SWATCH_FIELDS[] = {
    field<&Swatch::name>("name"),
    field<&Swatch::paint>("paint"),
    field<&Swatch::global>("global").optional(),
    field<&Swatch::spot>("spot").optional(),
};
constexpr RecordFields SWATCH{"Swatch", SWATCH_FIELDS};

constexpr FieldDef GROUP_FIELDS[] = {
    field<&SwatchGroup::name>("name"),
    field<&SwatchGroup::swatches>("swatches"),
};
constexpr RecordFields GROUP{"SwatchGroup", GROUP_FIELDS};

}  // namespace

void Swatch::serialize(Writer& w) const { tarnolite_json::write_record(w, SWATCH, *this); }

Result<Swatch> Swatch::deserialize(ValueRef v) { return tarnolite_json::read_record<Swatch>(v, SWATCH); }

void SwatchGroup::serialize(Writer& w) const { tarnolite_json::write_record(w, GROUP, *this); }

Result<SwatchGroup> SwatchGroup::deserialize(ValueRef v) { return tarnolite_json::read_record<SwatchGroup>(v, GROUP); }

void write_value(Writer& w, const Swatch& swatch) { swatch.serialize(w); }

Result<void> read_value(ValueRef v, Swatch& out) {
    out = TARNOLITE_TRY(Swatch::deserialize(v));
    return {};
}

void write_value(Writer& w, const SwatchGroup& group) { group.serialize(w); }

Result<void> read_value(ValueRef v, SwatchGroup& out) {
    out = TARNOLITE_TRY(SwatchGroup::deserialize(v));
    return {};
}

}  // namespace tarnolite_color::swatch
