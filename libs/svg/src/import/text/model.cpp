#include "import/text/model.hpp"

#include <algorithm>

namespace tarnolite_svg::import::text {

using tarnolite_doc::text::TextObject;

TextObject point_object(double x, double y, std::string text, tarnolite_doc::text::CharStyle style) {
    TextObject o;
    o.kind.value = tarnolite_doc::text::TextKind::Point{};
    o.xf = tarnolite_geom::Affine::translate({x, y});
    o.runs.push_back(tarnolite_doc::text::TextRun{std::move(text), std::move(style), std::nullopt});
    o.para = tarnolite_doc::text::ParaStyle{};
    o.para.justify = tarnolite_doc::text::Justify::Left;
    return o;
}

void normalize_paras(TextObject& object) {
    if (object.paras.empty()) return;
    std::size_t count = 1;
    for (const auto& run : object.runs) count += static_cast<std::size_t>(std::count(run.text.begin(), run.text.end(), '\n'));
    const auto last = object.paras.back();
    object.paras.resize(count, last);
}

void set_paragraph_styles(TextObject& object, std::vector<tarnolite_doc::text::ParaStyle> styles) {
    object.paras = std::move(styles);
    if (!object.paras.empty()) object.para = object.paras.front();
    normalize_paras(object);
}

tarnolite_doc::appearance::StrokeLayer stroke_layer(const tarnolite_doc::text::CharStyle& style) {
    tarnolite_doc::appearance::StrokeLayer layer;
    layer.paint = style.stroke;
    layer.width = style.stroke_width;
    layer.cap = style.stroke_cap;
    layer.join = style.stroke_join;
    layer.miter_limit = style.stroke_miter_limit;
    layer.dash = style.stroke_dash;
    layer.arrow_scale = {100.0, 100.0};
    return layer;
}

void set_stroke_layer(tarnolite_doc::text::CharStyle& style, const tarnolite_doc::appearance::StrokeLayer& layer) {
    style.stroke = layer.paint;
    style.stroke_width = layer.width;
    style.stroke_cap = layer.cap;
    style.stroke_join = layer.join;
    style.stroke_miter_limit = layer.miter_limit;
    style.stroke_dash = layer.dash;
}

}  // namespace tarnolite_svg::import::text
