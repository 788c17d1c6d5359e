#include <algorithm>

#include <nlohmann/json.hpp>

#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/node.hpp"
#include "tarnolite/doc/symbol_size.hpp"
#include "tarnolite/doc/text_object.hpp"
#include "cmd/command_groups.hpp"
#include "tarnolite/engine/cmd/typecmd.hpp"
#include "tarnolite/engine/command.hpp"
#include "tarnolite/engine/session.hpp"
#include "tarnolite/text/font_db.hpp"
#include "tarnolite/text/layout.hpp"

namespace tarnolite_engine::cmd::typecmd {
namespace {

using json = nlohmann::json;
using tarnolite_doc::Document;
using tarnolite_doc::appearance::Appearance;
using tarnolite_doc::appearance::FillLayer;
using tarnolite_doc::appearance::StrokeLayer;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeId;
using tarnolite_doc::node::NodeKind;
using tarnolite_doc::text::CharStyle;
using tarnolite_doc::text::TextObject;
using tarnolite_geom::path::PathData;

// The look of a run's characters as appearance items: the fill, and the
// outline when it has a paint and a width.
Appearance char_appearance(const CharStyle& style) {
    Appearance out;
    out.items.push_back(FillLayer::with(style.fill));
    if (!style.stroke.is_none() && style.stroke_width > 0.0) {
        StrokeLayer stroke = StrokeLayer::with(style.stroke, style.stroke_width);
        stroke.cap = style.stroke_cap;
        stroke.join = style.stroke_join;
        stroke.miter_limit = style.stroke_miter_limit;
        stroke.dash = style.stroke_dash;
        stroke.overprint = style.overprint_stroke;
        out.items.push_back(std::move(stroke));
    }
    return out;
}

const CharStyle& run_style(const TextObject& text, std::uint32_t run) {
    static const CharStyle fallback;
    if (text.runs.empty()) return fallback;
    return run < text.runs.size() ? text.runs[run].style : text.runs.front().style;
}

// A path object for one contour, a compound path for several; none for an
// outline without anchors.
EngineResult<std::optional<Node>> shape_of(Document& doc, const tarnolite_geom::BezPath& outline,
                                           const tarnolite_geom::Affine& xf, const CharStyle& style) {
    PathData path = PathData::from_bezpath(outline).transformed(xf);
    std::erase_if(path.subpaths, [](const auto& s) { return s.anchors.empty(); });
    if (path.subpaths.empty()) return std::nullopt;
    auto id = doc.allocate_id();
    if (!id) return std::unexpected(EngineError(id.error()));
    if (path.subpaths.size() == 1) return Node::path(*id, std::move(path), char_appearance(style));
    NodeKind::Compound compound;
    for (auto& sub : path.subpaths) {
        auto child = doc.allocate_id();
        if (!child) return std::unexpected(EngineError(child.error()));
        PathData one;
        one.subpaths.push_back(std::move(sub));
        compound.children.push_back(std::make_shared<const Node>(Node::path(*child, std::move(one), {})));
    }
    Node node;
    node.id = *id;
    node.kind.value = std::move(compound);
    node.appearance = char_appearance(style);
    return node;
}

// The outline group of one text object (none when nothing is drawn).
EngineResult<std::optional<Node>> outlines_of(Document& doc, const Node& source, const TextObject& text) {
    tarnolite_text::fontdb::FontDb& db = tarnolite_text::fontdb::FontDb::global();
    const auto laid = tarnolite_text::layout::layout(db, text);
    NodeKind::Group group;
    auto add = [&](Node node) { group.children.push_back(std::make_shared<const Node>(std::move(node))); };
    for (std::size_t i = 0; i < laid.glyphs.size(); ++i) {
        const auto& glyph = laid.glyphs[i];
        const auto placed = std::find_if(laid.inlines.begin(), laid.inlines.end(),
                                         [&](const auto& p) { return p.glyph == i; });
        if (placed != laid.inlines.end() && placed->run < text.runs.size() && text.runs[placed->run].inline_art) {
            const std::string& symbol = text.runs[placed->run].inline_art->symbol;
            auto id = doc.allocate_id();
            if (!id) return std::unexpected(EngineError(id.error()));
            Node instance;
            instance.id = *id;
            instance.kind.value.emplace<tarnolite_doc::Boxed<NodeKind::SymbolInstance>>(NodeKind::SymbolInstance{
                symbol, text.xf * placed->transform * tarnolite_doc::symbol_natural_xf(doc, symbol)});
            add(std::move(instance));
            continue;
        }
        auto shape = shape_of(doc, glyph.outline, text.xf, run_style(text, glyph.run));
        if (!shape) return std::unexpected(shape.error());
        if (*shape) add(std::move(**shape));
    }
    for (const auto& [run, path] : tarnolite_text::layout::decorations(laid, db, text)) {
        auto shape = shape_of(doc, path, text.xf, run_style(text, run));
        if (!shape) return std::unexpected(shape.error());
        if (*shape) add(std::move(**shape));
    }
    if (group.children.empty()) return std::nullopt;
    auto id = doc.allocate_id();
    if (!id) return std::unexpected(EngineError(id.error()));
    Node out;
    out.id = *id;
    out.kind.value = std::move(group);
    out.name = source.name;
    out.opacity = source.opacity;
    out.blend = source.blend;
    return out;
}

EngineResult<json> create_outlines_cmd(const Command& command, const json&) {
    return create_outlines(command.session());
}

}  // namespace

EngineResult<json> create_outlines(Session& session) {
    auto state = session.doc();
    if (!state) return std::unexpected(state.error());
    const Document& before = *(*state)->document;
    std::vector<NodeId> selected;
    for (NodeId id : (*state)->selection.ids)
        if (before.node(id)) selected.push_back(id);
    selected = before.paint_order(std::move(selected));
    // Roots: the selected objects without a selected ancestor.
    std::vector<NodeId> roots;
    for (NodeId id : selected) {
        const auto ancestry = before.ancestry(id);
        const bool nested = ancestry && std::any_of(ancestry->begin(), ancestry->end(), [&](NodeId a) {
                                return a != id && std::find(selected.begin(), selected.end(), a) != selected.end();
                            });
        if (!nested) roots.push_back(id);
    }
    return session.edit("Create Outlines", [&](Document& doc,
                                               tarnolite_doc::selection::Selection& selection) -> EngineResult<json> {
        std::vector<NodeId> texts;
        for (NodeId root : roots)
            if (const Node* node = doc.node(root))
                node->walk([&](const Node& n) {
                    if (n.kind.if_text() && std::find(texts.begin(), texts.end(), n.id) == texts.end())
                        texts.push_back(n.id);
                });
        if (texts.empty()) return std::unexpected(EngineError::message_text("Create Outlines: select text objects"));
        std::vector<NodeId> keep;
        for (NodeId root : roots)
            if (std::find(texts.begin(), texts.end(), root) == texts.end()) keep.push_back(root);
        json ids = json::array();
        for (NodeId id : texts) {
            const Node* node = doc.node(id);
            if (!node) continue;
            const Node source = *node;
            auto group = outlines_of(doc, source, *source.kind.if_text());
            if (!group) return std::unexpected(group.error());
            const auto position = doc.position(id);
            auto removed = doc.remove(id);
            if (!removed) return std::unexpected(EngineError(removed.error()));
            if (!*group || !position) continue;
            auto inserted = doc.insert(position->parent, position->index, std::move(**group));
            if (!inserted) return std::unexpected(EngineError(inserted.error()));
            ids.push_back(inserted->value);
            if (std::find(roots.begin(), roots.end(), id) != roots.end()) keep.push_back(*inserted);
        }
        selection.clear();
        for (NodeId id : keep)
            if (std::find(selection.ids.begin(), selection.ids.end(), id) == selection.ids.end()) selection.add(id);
        return json{{"ids", std::move(ids)}};
    });
}

namespace {

constexpr GroupHandler HANDLERS[] = {
    {"type.createOutlines", create_outlines_cmd},
};

constexpr std::string_view LATER[] = {
    "type.orientation.vertical", "type.orientation.horizontal", "text.setText", "text.areaOptions",
    "text.reshapeArea",          "text.fitHeadline",            "text.setStyle",
};

}  // namespace

constinit const CommandGroup COMMANDS{"typecmd", HANDLERS, LATER};

}  // namespace tarnolite_engine::cmd::typecmd
