#include "tarnolite/doc/appearance_json.hpp"

#include <nlohmann/json.hpp>

#include "tarnolite/color/blend/blend_mode_json.hpp"
#include "tarnolite/doc/stroke_json.hpp"
#include "tarnolite/json/reader.hpp"
#include "tarnolite/json/value_ref.hpp"
#include "tarnolite/json/writer.hpp"

namespace tarnolite_doc::appearance {

using tarnolite_json::Result;
using tarnolite_json::SequenceReader;
using tarnolite_json::ValueRef;
using tarnolite_json::Writer;

namespace {

// ---- fill item

constexpr std::string_view FILL_KEYS[] = {"paint", "opacity", "blend", "visible", "effects", "overprint"};
enum FillField : std::size_t { FL_PAINT, FL_OPACITY, FL_BLEND, FL_VISIBLE, FL_EFFECTS, FL_OVERPRINT, FILL_FIELD_COUNT };

Result<void> read_fill_field(FillLayer& f, std::size_t i, ValueRef v) {
    switch (static_cast<FillField>(i)) {
        case FL_PAINT: f.paint = TARNOLITE_TRY(tarnolite_color::Paint::deserialize(v)); break;
        // Any number, kept at single precision without a range check.
        case FL_OPACITY: f.opacity = TARNOLITE_TRY(tarnolite_json::read_f32(v)); break;
        case FL_BLEND: f.blend = TARNOLITE_TRY(tarnolite_color::blend::read_blend_mode(v)); break;
        case FL_VISIBLE: f.visible = TARNOLITE_TRY(tarnolite_json::read_bool(v)); break;
        case FL_EFFECTS: f.effects = TARNOLITE_TRY(Effect::deserialize(v)); break;
        case FL_OVERPRINT: f.overprint = TARNOLITE_TRY(tarnolite_json::read_bool(v)); break;
        case FILL_FIELD_COUNT: break;
    }
    return {};
}

// ---- items

constexpr std::string_view KIND_KEY = "kind";
constexpr std::string_view KIND_NAMES[] = {"fill", "stroke"};

// ---- appearance

constexpr std::string_view APPEARANCE_KEYS[] = {"items", "effects", "contents_index"};
enum AppearanceField : std::size_t { A_ITEMS, A_EFFECTS, A_CONTENTS };

Result<std::optional<std::size_t>> read_contents_index(ValueRef v) {
    return tarnolite_json::read_option<std::size_t>(v, tarnolite_json::read_usize);
}

Result<void> read_appearance_field(Appearance& a, std::size_t i, ValueRef v) {
    switch (static_cast<AppearanceField>(i)) {
        case A_ITEMS: a.items = TARNOLITE_TRY(tarnolite_json::read_vec<AppearanceItem>(v, read_item)); break;
        case A_EFFECTS: a.effects = TARNOLITE_TRY(Effect::deserialize(v)); break;
        case A_CONTENTS: a.contents_index = TARNOLITE_TRY(read_contents_index(v)); break;
    }
    return {};
}

}  // namespace

// ---- fill item

FillLayer FillLayer::with(tarnolite_color::Paint paint) {
    FillLayer f;
    f.paint = std::move(paint);
    return f;
}

Result<FillLayer> FillLayer::deserialize(ValueRef v) {
    FillLayer f;
    if (v.is_object()) {
        const auto seen = TARNOLITE_TRY(tarnolite_json::walk_fields(
            v, FILL_KEYS, [&](std::size_t i, ValueRef value) { return read_fill_field(f, i, value); }));
        if (!seen.test(FL_PAINT)) return std::unexpected(v.missing_field(FILL_KEYS[FL_PAINT]));
        return f;
    }
    if (v.is_array()) {
        SequenceReader elements(v);
        for (std::size_t i = 0; i < FILL_FIELD_COUNT; ++i) {
            const auto element = elements.next();
            if (!element) {
                if (i == 0) {
                    return std::unexpected(
                        v.invalid_length(0, tarnolite_json::struct_with_elements("FillLayer", FILL_FIELD_COUNT)));
                }
                break;
            }
            TARNOLITE_TRY(read_fill_field(f, i, *element));
        }
        TARNOLITE_TRY(elements.finish());
        return f;
    }
    return std::unexpected(v.invalid_type(tarnolite_json::struct_text("FillLayer")));
}

Result<FillLayer> read_fill_layer(ValueRef body) { return FillLayer::deserialize(body); }

void write_fill_fields(Writer& w, const FillLayer& f) {
    w.key(FILL_KEYS[FL_PAINT]);
    f.paint.serialize(w);
    if (!(f.opacity == 1.0f)) {
        w.key(FILL_KEYS[FL_OPACITY]);
        w.f32(f.opacity);
    }
    tarnolite_color::blend::write_blend_member(w, f.blend);
    if (!f.visible) {
        w.key(FILL_KEYS[FL_VISIBLE]);
        w.boolean(false);
    }
    if (!f.effects.empty()) {
        w.key(FILL_KEYS[FL_EFFECTS]);
        write_effects(w, f.effects);
    }
    if (f.overprint) {
        w.key(FILL_KEYS[FL_OVERPRINT]);
        w.boolean(true);
    }
}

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
    Appearance a;
    if (v.is_object()) {
        TARNOLITE_TRY(tarnolite_json::walk_fields(
            v, APPEARANCE_KEYS, [&](std::size_t i, ValueRef value) { return read_appearance_field(a, i, value); }));
        return a;
    }
    if (v.is_array()) {
        SequenceReader elements(v);
        for (std::size_t i = 0; i < 3; ++i) {
            const auto element = elements.next();
            if (!element) break;
            TARNOLITE_TRY(read_appearance_field(a, i, *element));
        }
        TARNOLITE_TRY(elements.finish());
        return a;
    }
    return std::unexpected(v.invalid_type(tarnolite_json::struct_text("Appearance")));
}

void Appearance::serialize(Writer& w) const {
    w.begin_object();
    w.key(APPEARANCE_KEYS[A_ITEMS]);
    w.begin_array();
    for (const AppearanceItem& item : items) write_item(w, item);
    w.end_array();
    if (!effects.empty()) {
        w.key(APPEARANCE_KEYS[A_EFFECTS]);
        write_effects(w, effects);
    }
    if (contents_index) {
        w.key(APPEARANCE_KEYS[A_CONTENTS]);
        w.u64(*contents_index);
    }
    w.end_object();
}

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
