#include "tarnolite/doc/char_style.hpp"

#include "tarnolite/doc/appearance.hpp"

namespace tarnolite_doc::text {

using appearance::Appearance;
using appearance::FillLayer;
using appearance::StrokeLayer;

namespace {

FillLayer fill_item(const CharStyle& s) {
    FillLayer fill = FillLayer::with(s.fill);
    fill.overprint = s.overprint_fill;
    return fill;
}

}  // namespace

StrokeLayer CharStyle::stroke_layer() const {
    StrokeLayer layer = StrokeLayer::with(stroke, stroke_width);
    layer.cap = stroke_cap;
    layer.join = stroke_join;
    layer.miter_limit = stroke_miter_limit;
    layer.dash = stroke_dash;
    layer.overprint = overprint_stroke;
    return layer;
}

Appearance CharStyle::appearance() const {
    Appearance look;
    look.items.emplace_back(fill_item(*this));
    if (!stroke.is_none() && stroke_width > 0.0) look.items.emplace_back(stroke_layer());
    return look;
}

Appearance CharStyle::basic_appearance() const {
    Appearance look;
    look.items.emplace_back(fill_item(*this));
    look.items.emplace_back(stroke_layer());
    return look;
}

void CharStyle::set_stroke_layer(const StrokeLayer& layer) {
    stroke = layer.paint;
    stroke_width = layer.width;
    stroke_cap = layer.cap;
    stroke_join = layer.join;
    stroke_miter_limit = layer.miter_limit;
    stroke_dash = layer.dash;
}

}  // namespace tarnolite_doc::text
