#include "tarnolite/svg/reuse.hpp"

#include "tarnolite/doc/symbol.hpp"

namespace tarnolite_svg::exporter {

namespace {

using tarnolite_doc::node::KindTag;
using tarnolite_doc::node::NodeKind;

bool is_pattern(const tarnolite_color::Paint& p) { return p.kind() == tarnolite_color::PaintKind::Pattern; }

}  // namespace

void Reuse::scan(std::array<bool, 3>& flags, const tarnolite_doc::SharedList<tarnolite_doc::Symbol>& symbols,
                 const tarnolite_doc::node::Node& node, std::uint32_t depth) {
    auto clear_all = [&] { flags = {false, false, false}; };
    if (depth > 8) {
        clear_all();
        return;
    }
    if (const auto* text = node.kind.if_text()) {
        for (const auto& run : text->runs) {
            if (is_pattern(run.style.fill) || is_pattern(run.style.stroke)) clear_all();
        }
    }
    if (node.mask && !node.mask->linked) clear_all();
    // Hidden effects draw nothing, so they do not tie the art to its place.
    auto any_visible = [](const std::vector<tarnolite_doc::appearance::Effect>& effects) {
        for (const auto& e : effects) {
            if (e.visible) return true;
        }
        return false;
    };
    bool live_effects = any_visible(node.appearance.effects);
    for (const auto& item : node.appearance.items) {
        if (is_pattern(tarnolite_doc::appearance::item_paint(item))) clear_all();
        if (any_visible(tarnolite_doc::appearance::item_effects(item))) live_effects = true;
        if (const auto* s = std::get_if<tarnolite_doc::appearance::StrokeLayer>(&item)) {
            if (s->visible && !s->paint.is_none() && s->width > 0.0) {
                flags[2] = false;
                if (s->brush) flags[1] = false;
            }
        }
    }
    switch (node.kind.tag()) {
        case KindTag::Blend:
        case KindTag::Envelope:
        case KindTag::Mesh:
        case KindTag::Repeat:
        case KindTag::PlacedDocument: live_effects = true; break;
        default: break;
    }
    if (live_effects) flags[1] = flags[2] = false;

    if (const auto* inst = node.kind.get_if<NodeKind::SymbolInstance>()) {
        for (const auto& sym : symbols) {
            if (sym.name == inst->symbol) {
                if (sym.art) scan(flags, symbols, *sym.art, depth + 1);
                break;
            }
        }
    }
    if (node.mask && node.mask->art) scan(flags, symbols, *node.mask->art, depth);
    if (const auto* kids = node.kind.children()) {
        for (const auto& c : *kids) {
            if (c) scan(flags, symbols, *c, depth);
        }
    }
}

}  // namespace tarnolite_svg::exporter
