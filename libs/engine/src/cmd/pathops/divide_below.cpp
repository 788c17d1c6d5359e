// Divide Objects Below: one selected path cuts every closed shape below it
// into its inside and outside pieces; the cutter goes.
#include <algorithm>

#include <nlohmann/json.hpp>

#include "cmd/edit/roots.hpp"
#include "cmd/pathops/pathops.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/session.hpp"
#include "tarnolite/pathops/boolean.hpp"

namespace tarnolite_engine::cmd::pathops {

using json = nlohmann::json;
using tarnolite_doc::Document;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeId;
using tarnolite_doc::node::NodeKind;
using tarnolite_geom::path::FillRule;
using tarnolite_geom::path::PathData;

namespace {

// Closed paths (not guides or clipping paths) and compound paths, each
// before its children; members of a compound path go with the compound.
void candidates(const Node& node, bool parent_compound, std::vector<NodeId>& out) {
    if (const auto* path = node.kind.get_if<NodeKind::Path>()) {
        if (!parent_compound && !path->guide && !path->clipping && path->path.is_closed()) out.push_back(node.id);
        return;
    }
    const bool compound = node.kind.get_if<NodeKind::Compound>() != nullptr;
    if (compound && !parent_compound) out.push_back(node.id);
    const bool opens = node.kind.get_if<NodeKind::Layer>() || node.kind.get_if<NodeKind::Group>() || compound ||
                       node.kind.get_if<NodeKind::Blend>() || node.kind.get_if<NodeKind::Envelope>() ||
                       node.kind.get_if<NodeKind::Repeat>();
    if (!opens) return;
    for (const auto& child : *node.kind.children()) candidates(*child, compound, out);
}

bool overlaps(const tarnolite_geom::Rect& a, const tarnolite_geom::Rect& b) {
    return std::min(a.x1, b.x1) > std::max(a.x0, b.x0) && std::min(a.y1, b.y1) > std::max(a.y0, b.y0);
}

PathData boolean_or_empty(const PathData& a, FillRule ra, const PathData& b, FillRule rb,
                          tarnolite_pathops::boolean::BoolOp op) {
    auto result = tarnolite_pathops::boolean::try_boolean(a, ra, b, rb, op, 0.01);
    return result ? std::move(*result) : PathData{};
}

}  // namespace

EngineResult<json> divide_objects_below(const Command& command, const json&) {
    Session& session = command.session();
    const std::vector<NodeId> roots = TARNOLITE_TRY(edit::selected_roots(session));
    if (roots.size() != 1) return std::unexpected(EngineError::message_text("Divide Objects Below: select exactly one path"));
    const NodeId cutter = roots.front();
    return session.edit("Divide Objects Below", [&](Document& doc, auto& selection) -> EngineResult<json> {
        const Node* cutter_node = doc.node(cutter);
        if (!cutter_node) return std::unexpected(EngineError::no_such_object(cutter));
        auto outline = node_path(*cutter_node);
        if (!outline || cutter_node->kind.if_text()) {
            return std::unexpected(EngineError::message_text("Divide Objects Below: select a path"));
        }
        const auto cutter_box = outline->first.bounds();
        if (!cutter_box) return std::unexpected(EngineError::message_text("empty cutter"));
        const auto cutter_path = doc.index_path(cutter);
        std::vector<NodeId> found;
        for (const auto& layer : doc.layers) candidates(*layer, false, found);
        std::vector<NodeId> targets;
        for (NodeId id : found) {
            if (id == cutter || !doc.is_editable(id)) continue;
            const auto where = doc.index_path(id);
            if (!where || !cutter_path || !(*where < *cutter_path)) continue;
            const auto box = doc.node(id)->geometric_bounds();
            if (box && overlaps(*box, *cutter_box)) targets.push_back(id);
        }
        std::vector<NodeId> made;
        for (NodeId id : targets) {
            const Node* node = doc.node(id);
            if (!node) continue;
            const auto shape = node_path(*node);
            if (!shape) continue;
            using tarnolite_pathops::boolean::BoolOp;
            PathData inside = boolean_or_empty(shape->first, shape->second, outline->first, outline->second, BoolOp::Intersection);
            PathData outside = boolean_or_empty(shape->first, shape->second, outline->first, outline->second, BoolOp::Difference);
            if (inside.is_empty() || outside.is_empty()) continue;
            const auto at = doc.position(id);
            if (!at) return std::unexpected(EngineError::no_such_object(id));
            const tarnolite_doc::node::NodePtr source = TARNOLITE_TRY(doc.remove(id));
            Node out_piece = TARNOLITE_TRY(shape_node(doc, std::move(outside), source.get()));
            made.push_back(TARNOLITE_TRY(doc.insert(at->parent, at->index, std::move(out_piece))));
            Node in_piece = TARNOLITE_TRY(shape_node(doc, std::move(inside), source.get()));
            made.push_back(TARNOLITE_TRY(doc.insert(at->parent, at->index + 1, std::move(in_piece))));
        }
        TARNOLITE_TRY(doc.remove(cutter));
        selection.clear();
        for (NodeId id : made) selection.add(id);
        return ids_json(made);
    });
}

}  // namespace tarnolite_engine::cmd::pathops
