// Making a clipboard from a selection or a whole document, with copies of the
// resources its objects use, and turning one back into a standalone document.
#include <algorithm>
#include <limits>

#include "cmd/clipboard/clipboard.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/swatch_names.hpp"

namespace tarnolite_engine::cmd::clipboard {

using resources::Res;
using resources::Used;
using tarnolite_doc::Document;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeId;
using tarnolite_doc::node::NodeKind;

namespace {

template <class T>
std::vector<T> named_in(const std::vector<T>& list, const Used& used, Res kind) {
    std::vector<T> out;
    for (const T& item : list) {
        if (used.uses(kind, item.name)) out.push_back(item);
    }
    return out;
}

}  // namespace

Clipboard Clipboard::copy(const Document& doc, std::uint64_t source_doc, const std::vector<NodeId>& ids) {
    std::vector<Node> nodes;
    std::vector<std::optional<std::string>> layer_names;
    std::optional<tarnolite_geom::Rect> bounds;
    for (NodeId id : ids) {
        const Node* n = doc.node(id);
        const auto chain = doc.ancestry(id);
        if (!n || !chain) continue;
        nodes.push_back(*n);
        std::optional<std::string> layer_name;
        for (std::size_t i = chain->size() - 1; i-- > 0;) {
            const Node* ancestor = doc.node((*chain)[i]);
            if (ancestor && ancestor->kind.get_if<NodeKind::Layer>()) {
                layer_name = ancestor->name;
                break;
            }
        }
        layer_names.push_back(std::move(layer_name));
        tarnolite_doc::node::union_into(bounds, n->visual_bounds());
    }
    std::optional<tarnolite_geom::Rect> board;
    const auto& artboards = std::as_const(doc.artboards).get();
    if (!artboards.empty()) {
        board = artboards.front().rect;
        if (bounds) {
            const double cx = (bounds->x0 + bounds->x1) / 2.0;
            const double cy = (bounds->y0 + bounds->y1) / 2.0;
            for (auto it = artboards.rbegin(); it != artboards.rend(); ++it) {
                const auto& r = it->rect;
                if (r.x0 <= cx && cx < r.x1 && r.y0 <= cy && cy < r.y1) {
                    board = r;
                    break;
                }
            }
        }
    }
    Clipboard out = gather(doc, std::move(nodes));
    out.layer_names = std::move(layer_names);
    out.source_board = board;
    out.source_doc = source_doc;
    return out;
}

Clipboard Clipboard::from_document(const Document& doc) {
    std::vector<Node> nodes;
    for (const auto& top : doc.layers) {
        if (const auto* children = top->kind.children()) {
            for (const auto& child : *children) nodes.push_back(*child);
        }
    }
    return gather(doc, std::move(nodes));
}

Clipboard Clipboard::gather(const Document& doc, std::vector<Node> nodes) {
    const std::vector<const tarnolite_color::swatch::Swatch*> swatches = tarnolite_doc::swatches_iter(doc);
    const resources::ResourceSource source{swatches,
                                           std::as_const(doc.symbols).get(),
                                           std::as_const(doc.patterns).get(),
                                           std::as_const(doc.graphic_styles).get(),
                                           std::as_const(doc.char_styles).get(),
                                           std::as_const(doc.para_styles).get()};
    const Used used = Used::of(source, nodes);
    Clipboard out;
    out.nodes = std::move(nodes);
    if (const auto keys = used.names.find(Res::Image); keys != used.names.end()) {
        for (const std::string& key : keys->second) {
            if (const auto it = doc.images.find(key); it != doc.images.end()) out.images.emplace(key, it->second);
        }
    }
    out.symbols = named_in(std::as_const(doc.symbols).get(), used, Res::Symbol);
    out.patterns = named_in(std::as_const(doc.patterns).get(), used, Res::Pattern);
    for (const auto* swatch : swatches) {
        if (used.carries(*swatch)) out.swatches.push_back(*swatch);
    }
    for (const auto& style : std::as_const(doc.graphic_styles).get()) {
        if (style.id != 0 && used.style_ids.contains(style.id)) out.graphic_styles.push_back(style);
    }
    out.char_styles = named_in(std::as_const(doc.char_styles).get(), used, Res::CharStyle);
    out.para_styles = named_in(std::as_const(doc.para_styles).get(), used, Res::ParaStyle);
    return out;
}

Document Clipboard::to_document() const {
    Document doc = Document::new_with_mode(100.0, 100.0, tarnolite_doc::ColorMode::Rgb);
    if (!images.empty()) doc.images = images;
    doc.symbols = symbols;
    doc.patterns = patterns;
    doc.char_styles = char_styles;
    doc.para_styles = para_styles;
    for (const auto& swatch : swatches) doc.swatches.push_back(swatch);
    for (const auto& style : graphic_styles) doc.graphic_styles.push_back(style);
    std::uint64_t largest = 0;
    for (const Node& n : nodes) n.walk([&](const Node& d) { largest = std::max(largest, d.id.value); });
    const std::uint64_t layer_id =
        nodes.empty() ? 1 : (largest == std::numeric_limits<std::uint64_t>::max() ? largest : largest + 1);
    Node layer = Node::layer(NodeId{layer_id}, "Clipboard", tarnolite_doc::node::LayerColor::preset(0));
    auto* children = layer.kind.children_mut();
    for (const Node& n : nodes) children->push_back(std::make_shared<const Node>(n));
    doc.layers = {std::make_shared<const Node>(std::move(layer))};
    doc.fix_next_id();
    return doc;
}

resources::Used used(const Clipboard& clipboard) {
    std::vector<const tarnolite_color::swatch::Swatch*> swatches;
    for (const auto& s : clipboard.swatches) swatches.push_back(&s);
    const resources::ResourceSource source{swatches,         clipboard.symbols,     clipboard.patterns,
                                           clipboard.graphic_styles, clipboard.char_styles, clipboard.para_styles};
    return Used::of(source, clipboard.nodes);
}

}  // namespace tarnolite_engine::cmd::clipboard
