#include "tarnolite/doc/graphic_style.hpp"

#include "tarnolite/color/blend/blend_mode_json.hpp"
#include "tarnolite/doc/appearance_json.hpp"
#include "tarnolite/doc/knockout_json.hpp"
#include "tarnolite/doc/node.hpp"
#include "tarnolite/json/reader.hpp"
#include "tarnolite/json/record.hpp"
#include "tarnolite/json/value_ref.hpp"
#include "tarnolite/json/writer.hpp"

namespace tarnolite_doc {

using tarnolite_json::Result;
using tarnolite_json::ValueRef;
using tarnolite_json::Writer;

namespace {

using tarnolite_color::blend::read_blend_mode;
using tarnolite_color::blend::write_blend_mode;
using tarnolite_json::FieldDef;
using tarnolite_json::Omit;
using tarnolite_json::custom_field;
using tarnolite_json::field;

// The name and the appearance always; the rest only when it differs from
// the defaults.
constexpr FieldDef STYLE_FIELDS[] = {
    field<&GraphicStyle::name>("name"),
    custom_field<&GraphicStyle::appearance, &appearance::read_appearance, &appearance::write_appearance>("appearance"),
    field<&GraphicStyle::id>("id").optional().omit(Omit::WhenDefault),
    field<&GraphicStyle::opacity>("opacity").optional().omit(Omit::WhenDefault),
    custom_field<&GraphicStyle::blend, &read_blend_mode, &write_blend_mode>(tarnolite_color::blend::BLEND_KEY)
        .optional()
        .omit(Omit::WhenDefault),
    field<&GraphicStyle::isolate>("isolate").optional().omit(Omit::WhenDefault),
    custom_field<&GraphicStyle::knockout, &node::read_knockout, &node::write_knockout>("knockout")
        .optional()
        .omit(Omit::WhenDefault),
    field<&GraphicStyle::unit_box>("unit_box").optional().omit(Omit::WhenDefault),
};
constexpr tarnolite_json::RecordFields STYLE{"GraphicStyle", STYLE_FIELDS};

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

void GraphicStyle::serialize(Writer& w) const { tarnolite_json::write_record(w, STYLE, *this); }

Result<GraphicStyle> GraphicStyle::deserialize(ValueRef v) { return tarnolite_json::read_record<GraphicStyle>(v, STYLE); }

}  // namespace tarnolite_doc
