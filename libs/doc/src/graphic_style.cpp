#include "tarnolite/doc/graphic_style.hpp"

#include "tarnolite/color/blend/blend_mode_json.hpp"
#include "tarnolite/doc/appearance_json.hpp"
#include "tarnolite/doc/knockout_json.hpp"
#include "tarnolite/doc/node.hpp"
#include "tarnolite/json/reader.hpp"
#include "tarnolite/json/value_ref.hpp"
#include "tarnolite/json/writer.hpp"

namespace tarnolite_doc {

using tarnolite_json::Result;
using tarnolite_json::ValueRef;
using tarnolite_json::Writer;

namespace {

constexpr std::string_view STYLE_KEYS[] = {"name",  "appearance", "id",       "opacity",
                                           "blend", "isolate",    "knockout", "unit_box"};
enum StyleField : std::size_t { S_NAME, S_APPEARANCE, S_ID, S_OPACITY, S_BLEND, S_ISOLATE, S_KNOCKOUT, S_UNIT_BOX };
constexpr std::size_t STYLE_FIELD_COUNT = 8;

Result<void> read_style_field(GraphicStyle& s, std::size_t i, ValueRef v) {
    switch (static_cast<StyleField>(i)) {
        case S_NAME: s.name = TARNOLITE_TRY(tarnolite_json::read_string(v)); break;
        case S_APPEARANCE: s.appearance = TARNOLITE_TRY(appearance::Appearance::deserialize(v)); break;
        case S_ID: s.id = TARNOLITE_TRY(tarnolite_json::read_u32(v)); break;
        case S_OPACITY: s.opacity = TARNOLITE_TRY(tarnolite_json::read_f32(v)); break;
        case S_BLEND: s.blend = TARNOLITE_TRY(tarnolite_color::blend::read_blend_mode(v)); break;
        case S_ISOLATE: s.isolate = TARNOLITE_TRY(tarnolite_json::read_bool(v)); break;
        case S_KNOCKOUT: s.knockout = TARNOLITE_TRY(node::read_knockout(v)); break;
        case S_UNIT_BOX: s.unit_box = TARNOLITE_TRY(tarnolite_json::read_bool(v)); break;
    }
    return {};
}

// A paint's colours cut loose from the document's swatches; the colour as
// painted stays.
void unlink_swatches(tarnolite_color::Paint& paint) {
    if (auto* solid = paint.if_solid()) {
        solid->swatch.reset();
        solid->tint = 1.0f;
    } else if (auto* g = paint.if_gradient()) {
        g->swatch.reset();
        for (auto& stop : g->gradient.stops) {
            stop.swatch.reset();
            stop.tint = 1.0f;
        }
    }
}

}  // namespace

StyledAppearance GraphicStyle::appearance_on(const node::Node& node) const {
    if (!unit_box || !appearance.has_placed_gradient()) return StyledAppearance::borrowed(appearance);
    const auto bounds = node.geometric_bounds();
    if (!bounds) return StyledAppearance::borrowed(appearance);
    appearance::Appearance fitted = appearance;
    fitted.rebase_gradients(tarnolite_geom::Rect{0.0, 0.0, 1.0, 1.0}, *bounds);
    return StyledAppearance::owned(std::move(fitted));
}

bool GraphicStyle::transparency_matches(const node::Node& node) const {
    return node.opacity == opacity && node.blend == blend && node.isolate == isolate && node.knockout == knockout;
}

bool GraphicStyle::same_look(const GraphicStyle& other) const {
    return appearance == other.appearance && opacity == other.opacity && blend == other.blend &&
           isolate == other.isolate && knockout == other.knockout && unit_box == other.unit_box;
}

GraphicStyle GraphicStyle::standalone() const {
    GraphicStyle copy = *this;
    copy.id = 0;
    for (auto& item : copy.appearance.items) unlink_swatches(appearance::item_paint(item));
    return copy;
}

void GraphicStyle::serialize(Writer& w) const {
    w.begin_object();
    w.key(STYLE_KEYS[S_NAME]);
    w.string(name);
    w.key(STYLE_KEYS[S_APPEARANCE]);
    appearance.serialize(w);
    if (id != 0) {
        w.key(STYLE_KEYS[S_ID]);
        w.u64(id);
    }
    if (!(opacity == 1.0f)) {
        w.key(STYLE_KEYS[S_OPACITY]);
        w.f32(opacity);
    }
    tarnolite_color::blend::write_blend_member(w, blend);
    if (isolate) {
        w.key(STYLE_KEYS[S_ISOLATE]);
        w.boolean(true);
    }
    if (knockout != node::Knockout::Neutral) {
        w.key(STYLE_KEYS[S_KNOCKOUT]);
        node::write_knockout(w, knockout);
    }
    if (unit_box) {
        w.key(STYLE_KEYS[S_UNIT_BOX]);
        w.boolean(true);
    }
    w.end_object();
}

Result<GraphicStyle> GraphicStyle::deserialize(ValueRef v) {
    GraphicStyle s;
    if (v.is_object()) {
        const auto seen = TARNOLITE_TRY(tarnolite_json::walk_fields(
            v, STYLE_KEYS, [&](std::size_t i, ValueRef value) { return read_style_field(s, i, value); }));
        if (!seen.test(S_NAME)) return std::unexpected(v.missing_field(STYLE_KEYS[S_NAME]));
        if (!seen.test(S_APPEARANCE)) return std::unexpected(v.missing_field(STYLE_KEYS[S_APPEARANCE]));
        return s;
    }
    if (v.is_array()) {
        tarnolite_json::SequenceReader elements(v);
        for (std::size_t i = 0; i < STYLE_FIELD_COUNT; ++i) {
            const auto element = elements.next();
            if (!element) {
                if (i <= S_APPEARANCE) {
                    return std::unexpected(
                        v.invalid_length(i, tarnolite_json::struct_with_elements("GraphicStyle", STYLE_FIELD_COUNT)));
                }
                break;
            }
            TARNOLITE_TRY(read_style_field(s, i, *element));
        }
        TARNOLITE_TRY(elements.finish());
        return s;
    }
    return std::unexpected(v.invalid_type(tarnolite_json::struct_text("GraphicStyle")));
}

}  // namespace tarnolite_doc
