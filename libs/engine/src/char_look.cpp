#include "char_look.hpp"

namespace tarnolite_engine::charlook {

using tarnolite_doc::appearance::Appearance;
using tarnolite_doc::appearance::FillLayer;
using tarnolite_doc::appearance::StrokeLayer;

StrokeLayer stroke_layer(const tarnolite_doc::text::CharStyle& style) {
    StrokeLayer layer = StrokeLayer::with(style.stroke, style.stroke_width);
    layer.cap = style.stroke_cap;
    layer.join = style.stroke_join;
    layer.miter_limit = style.stroke_miter_limit;
    layer.dash = style.stroke_dash;
    layer.overprint = style.overprint_stroke;
    return layer;
}

Appearance basic_appearance(const tarnolite_doc::text::CharStyle& style) {
    Appearance look;
    FillLayer fill = FillLayer::with(style.fill);
    fill.overprint = style.overprint_fill;
    look.items.emplace_back(std::move(fill));
    look.items.emplace_back(stroke_layer(style));
    return look;
}

}  // namespace tarnolite_engine::charlook
