#include "tarnolite/doc/appearance_json.hpp"

#include <nlohmann/json.hpp>

#include "tarnolite/color/blend/blend_mode_json.hpp"
#include "tarnolite/doc/stroke_json.hpp"
#include "tarnolite/json/reader.hpp"
#include "tarnolite/json/record.hpp"
#include "tarnolite/json/value_ref.hpp"
#include "tarnolite/json/writer.hpp"

namespace tarnolite_doc::appearance {

using tarnolite_json::Result;
using tarnolite_json::ValueRef;
using tarnolite_json::Writer;

namespace {

using tarnolite_color::blend::read_blend_mode;
using tarnolite_color::blend::write_blend_mode;
using tarnolite_json::FieldDef;
using tarnolite_json::Omit;
using tarnolite_json::RecordFields;
using tarnolite_json::custom_field;
using tarnolite_json::field;

// ---- fill item: fields at their defaults are left out, "paint" (required)
// always written.

constexpr FieldDef FILL_FIELDS[] = {
    field<&FillLayer::paint>("paint"),
    // Any number, kept at single precision without a range check.
    field<&FillLayer::opacity>("opacity").optional().omit(Omit::WhenDefault),
    custom_field<&FillLayer::blend, &read_blend_mode, &write_blend_mode>(tarnolite_color::blend::BLEND_KEY)
        .optional()
        .omit(Omit::WhenDefault),
    field<&FillLayer::visible>("visible").optional().omit(Omit::WhenDefault),
    custom_field<&FillLayer::effects, &read_effects, &write_effects>("effects").optional().omit(Omit::WhenEmpty),
    field<&FillLayer::overprint>("overprint").optional().omit(Omit::WhenDefault),
};
constexpr RecordFields FILL{"FillLayer", FILL_FIELDS};

// ---- items

constexpr std::string_view KIND_KEY = "kind";
constexpr std::string_view KIND_NAMES[] = {"fill", "stroke"};

// ---- appearance

Result<std::optional<std::size_t>> read_contents_index(ValueRef v) {
    return tarnolite_json::read_option<std::size_t>(v, tarnolite_json::read_usize);
}
void write_contents_index(Writer& w, const std::optional<std::size_t>& index) { w.u64(*index); }

Result<std::vector<AppearanceItem>> read_items(ValueRef v) { return tarnolite_json::read_vec<AppearanceItem>(v, read_item); }
void write_items(Writer& w, const std::vector<AppearanceItem>& items) {
    w.begin_array();
    for (const AppearanceItem& item : items) write_item(w, item);
    w.end_array();
}

constexpr FieldDef APPEARANCE_FIELDS[] = {
    custom_field<&Appearance::items, &read_items, &write_items>("items").optional(),
    custom_field<&Appearance::effects, &read_effects, &write_effects>("effects").optional().omit(Omit::WhenEmpty),
    custom_field<&Appearance::contents_index, &read_contents_index, &write_contents_index>("contents_index")
        .optional()
        .omit(Omit::WhenEmpty),
};
constexpr RecordFields APPEARANCE{"Appearance", APPEARANCE_FIELDS};

}  // namespace

// ---- fill item

FillLayer FillLayer::with(tarnolite_color::Paint paint) {
    FillLayer f;
    f.paint = std::move(paint);
    return f;
}

Result<FillLayer> FillLayer::deserialize(ValueRef v) { return tarnolite_json::read_record<FillLayer>(v, FILL); }

Result<FillLayer> read_fill_layer(ValueRef body) { return FillLayer::deserialize(body); }

void write_fill_fields(Writer& w, const FillLayer& f) { tarnolite_json::write_fields(w, FILL, f); }

// ---- items

// The tag may stand anywhere among the item's keys: it is found first, so a
// fault of the tag is reported before any fault of the body.
Result<AppearanceItem> read_item(ValueRef v) {
    const tarnolite_json::Tagged tagged =
        TARNOLITE_TRY(tarnolite_json::read_tagged(v, KIND_KEY, "AppearanceItem", KIND_NAMES));
    if (tagged.variant == 0) return AppearanceItem(TARNOLITE_TRY(FillLayer::deserialize(tagged.body)));
    return AppearanceItem(TARNOLITE_TRY(StrokeLayer::deserialize(tagged.body)));
}

void write_item(Writer& w, const AppearanceItem& item) {
    w.begin_object();
    w.key(KIND_KEY);
    if (const auto* f = std::get_if<FillLayer>(&item)) {
        w.string(KIND_NAMES[0]);
        write_fill_fields(w, *f);
    } else {
        w.string(KIND_NAMES[1]);
        write_stroke_fields(w, std::get<StrokeLayer>(item));
    }
    w.end_object();
}

// ---- appearance

Result<Appearance> Appearance::deserialize(ValueRef v) {
    // A value already in memory is read as parsed content, like the bodies
    // of the records that hold it.
    if (!v.from_tree()) v = v.as_buffered();
    return tarnolite_json::read_record<Appearance>(v, APPEARANCE);
}

void Appearance::serialize(Writer& w) const { tarnolite_json::write_record(w, APPEARANCE, *this); }

Result<Appearance> read_appearance(ValueRef v) { return Appearance::deserialize(v); }

void write_appearance(Writer& w, const Appearance& a) { a.serialize(w); }

nlohmann::json appearance_value(const Appearance& a) {
    nlohmann::json out;
    Writer w(out);
    a.serialize(w);
    return out;
}

Result<std::optional<Appearance>> read_optional_appearance(ValueRef v) {
    return tarnolite_json::read_option<Appearance>(v, read_appearance);
}

void write_optional_appearance(Writer& w, const std::optional<Appearance>& a) {
    if (a) {
        a->serialize(w);
    } else {
        w.null();
    }
}

Result<void> read_value(ValueRef v, Appearance& out) {
    out = TARNOLITE_TRY(read_appearance(v));
    return {};
}

void write_value(Writer& w, const Appearance& a) { a.serialize(w); }

}  // namespace tarnolite_doc::appearance
