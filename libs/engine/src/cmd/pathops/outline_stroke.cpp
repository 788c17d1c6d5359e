// Outline Stroke: every painted stroke of the selected art becomes a filled
// shape covering the same area, stacked with the object's fills in
// appearance order.
#include <algorithm>

#include <nlohmann/json.hpp>

#include "cmd/edit/roots.hpp"
#include "cmd/pathops/pathops.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/color/gradient.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/effects/stroke_outline.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::pathops {

using json = nlohmann::json;
using tarnolite_doc::Document;
using tarnolite_doc::appearance::Appearance;
using tarnolite_doc::appearance::FillLayer;
using tarnolite_doc::appearance::StrokeLayer;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeId;
using tarnolite_geom::path::FillRule;
using tarnolite_geom::path::PathData;

namespace {

bool qualifies(const StrokeLayer& stroke) {
    return stroke.visible && !stroke.paint.is_none() && stroke.width > 0.0;
}

bool qualifies(const FillLayer& fill) { return fill.visible && !fill.paint.is_none(); }

// What the outline would get wrong: brush artwork, gradients along or
// across the stroke, dashes, width profiles and arrowheads are drawn by
// parts of the system that are not here yet.
std::optional<std::string> not_built(const StrokeLayer& stroke) {
    if (stroke.brush) return std::string("brush strokes");
    if (const auto* g = stroke.paint.if_gradient();
        g && stroke.gradient_mode != tarnolite_doc::appearance::StrokeGradientMode::Within &&
        g->gradient.kind != tarnolite_color::gradient::GradientKind::Freeform) {
        return std::string("gradients along or across strokes");
    }
    if (auto what = tarnolite_effects::stroke::outline::unsupported(stroke)) return "strokes with " + std::string(*what);
    return std::nullopt;
}

}  // namespace

EngineResult<std::optional<Node>> outlined_stroke(Document& doc, const PathData& path, FillRule rule,
                                                  const StrokeLayer& stroke) {
    PathData region = tarnolite_effects::stroke::outline::outline_region(path, rule, stroke);
    if (region.is_empty()) return std::nullopt;
    Node shape = TARNOLITE_TRY(shape_node(doc, std::move(region), nullptr));
    FillLayer fill;
    fill.paint = stroke.paint;
    fill.opacity = stroke.opacity;
    fill.blend = stroke.blend;
    fill.visible = true;
    fill.overprint = stroke.overprint;
    fill.effects = stroke.effects;
    shape.appearance = Appearance{};
    shape.appearance.items.push_back(std::move(fill));
    return std::optional<Node>(std::move(shape));
}

EngineResult<std::optional<Node>> outline_strokes(Document& doc, const Node& node) {
    const auto& items = node.appearance.items;
    const bool any = std::any_of(items.begin(), items.end(), [](const auto& item) {
        const auto* stroke = std::get_if<StrokeLayer>(&item);
        return stroke && qualifies(*stroke);
    });
    if (!any) return std::nullopt;
    auto outline = node_path(node);
    if (!outline) return std::nullopt;
    std::vector<Node> pieces;
    std::vector<FillLayer> pending;
    auto flush = [&]() -> EngineResult<void> {
        if (pending.empty()) return {};
        Appearance look;
        for (FillLayer& fill : pending) look.items.push_back(std::move(fill));
        pending.clear();
        pieces.push_back(TARNOLITE_TRY(styled_copy(doc, node, std::move(look))));
        return {};
    };
    for (const auto& item : items) {
        if (const auto* fill = std::get_if<FillLayer>(&item)) {
            if (qualifies(*fill)) pending.push_back(*fill);
        } else if (const auto* stroke = std::get_if<StrokeLayer>(&item); stroke && qualifies(*stroke)) {
            if (auto missing = not_built(*stroke)) {
                return std::unexpected(EngineError::message_text("Outline Stroke: " + *missing + " are not built yet"));
            }
            TARNOLITE_TRY(flush());
            if (auto made = TARNOLITE_TRY(outlined_stroke(doc, outline->first, outline->second, *stroke))) {
                pieces.push_back(std::move(*made));
            }
        }
    }
    TARNOLITE_TRY(flush());
    return assemble(doc, node, std::move(pieces));
}

EngineResult<std::pair<NodeId, std::uint64_t>> outline_strokes_under(Document& doc, NodeId root) {
    const Node* node = doc.node(root);
    if (!node) return std::pair{root, std::uint64_t{0}};
    std::vector<const Node*> found;
    leaves(*node, found);
    std::vector<NodeId> ids;
    for (const Node* leaf : found) {
        if (!leaf->kind.if_text()) ids.push_back(leaf->id);
    }
    NodeId reported = root;
    std::uint64_t count = 0;
    for (NodeId id : ids) {
        const Node* leaf = doc.node(id);
        if (!leaf) continue;
        auto replacement = TARNOLITE_TRY(outline_strokes(doc, *leaf));
        if (!replacement) continue;
        const auto at = doc.position(id);
        if (!at) return std::unexpected(EngineError::no_such_object(id));
        const NodeId made = TARNOLITE_TRY(doc.insert(at->parent, at->index, std::move(*replacement)));
        TARNOLITE_TRY(doc.remove(id));
        ++count;
        if (id == root) reported = made;
    }
    return std::pair{reported, count};
}

EngineResult<json> outline_stroke(const Command& command, const json&) {
    Session& session = command.session();
    const std::vector<NodeId> roots = TARNOLITE_TRY(edit::selected_roots(session));
    return session.edit("Outline Stroke", [&](Document& doc, auto& selection) -> EngineResult<json> {
        std::vector<NodeId> reported;
        std::uint64_t total = 0;
        for (NodeId root : roots) {
            const auto [id, count] = TARNOLITE_TRY(outline_strokes_under(doc, root));
            reported.push_back(id);
            total += count;
        }
        if (total == 0) return std::unexpected(EngineError::message_text("Outline Stroke: no stroked paths selected"));
        selection.clear();
        for (NodeId id : reported) selection.add(id);
        return ids_json(reported);
    });
}

}  // namespace tarnolite_engine::cmd::pathops
