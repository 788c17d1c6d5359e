#include "tarnolite/engine/cmd/paint_proxy.hpp"

#include "tarnolite/doc/char_style.hpp"

namespace tarnolite_engine::cmd::paint {

using tarnolite_doc::node::KindTag;
using tarnolite_doc::node::Node;

void painted(const Node& node, bool top, std::vector<const Node*>& out) {
    const KindTag tag = node.kind.tag();
    const bool opened = tag == KindTag::Layer || tag == KindTag::Group ||
                        (!top && (tag == KindTag::Blend || tag == KindTag::Envelope || tag == KindTag::Repeat));
    if (!opened) {
        out.push_back(&node);
        return;
    }
    if (const auto* children = node.kind.children()) {
        for (const auto& child : *children) painted(*child, false, out);
    }
}

tarnolite_color::Paint proxy_paint(const Node& node, tarnolite_doc::PaintSide side, std::optional<std::size_t> item) {
    if (const auto proxy = node.proxy_paint(side, item); proxy && proxy->paint) return *proxy->paint;
    if (node.kind.if_text()) {
        const tarnolite_doc::text::CharStyle style;
        return side == tarnolite_doc::PaintSide::Stroke ? style.stroke : style.fill;
    }
    return tarnolite_color::Paint::none();
}

}  // namespace tarnolite_engine::cmd::paint

namespace tarnolite_engine::cmd::gradient {

tarnolite_color::Paint unplaced(const tarnolite_color::Paint& paint) {
    tarnolite_color::Paint out = paint;
    if (auto* g = out.if_gradient()) {
        g->geom.reset();
        g->freeform.reset();
    }
    return out;
}

}  // namespace tarnolite_engine::cmd::gradient
