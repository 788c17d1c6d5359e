#include <algorithm>

#include "tarnolite/engine/cmd/newart.hpp"
#include "tarnolite/engine/cmd/paint_proxy.hpp"

namespace tarnolite_engine::cmd::newart {

using tarnolite_doc::appearance::Appearance;

void NewArt::apply(tarnolite_doc::SharedList<tarnolite_doc::GraphicStyle>& styles,
                   tarnolite_doc::node::Node& node) const {
    node.appearance = appearance;
    if (unit_gradients && node.appearance.has_placed_gradient()) {
        if (const auto bounds = node.geometric_bounds()) {
            node.appearance.rebase_gradients(tarnolite_geom::Rect{0.0, 0.0, 1.0, 1.0}, *bounds);
        }
    }
    if (node.kind.if_text()) return;
    node.opacity = opacity;
    node.blend = blend;
    node.graphic_style.reset();
    if (!graphic_style) return;
    const auto& list = styles.get();
    const auto it = std::find_if(list.begin(), list.end(),
                                 [&](const tarnolite_doc::GraphicStyle& s) { return s.name == *graphic_style; });
    if (it == list.end()) return;
    const std::size_t index = static_cast<std::size_t>(it - list.begin());
    if (it->id == 0) {
        std::uint32_t highest = 0;
        for (const auto& s : list) highest = std::max(highest, s.id);
        styles.mut()[index].id = highest + 1;
    }
    node.graphic_style = styles.get()[index].id;
}

void repaint(Appearance& appearance, tarnolite_doc::PaintSide side, const tarnolite_color::Paint& paint) {
    const bool fill = side == tarnolite_doc::PaintSide::Fill;
    const tarnolite_color::Paint* current = nullptr;
    if (fill) {
        if (const auto* item = appearance.fill()) current = &item->paint;
    } else {
        if (const auto* item = appearance.stroke()) current = &item->paint;
    }
    if (current && gradient::unplaced(*current) == paint) return;
    if (!current && paint.is_none()) return;
    if (fill) {
        appearance.set_fill(paint);
    } else {
        appearance.set_stroke(paint);
    }
}

}  // namespace tarnolite_engine::cmd::newart
