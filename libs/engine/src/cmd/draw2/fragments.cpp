#include <nlohmann/json.hpp>

#include "cmd/draw2/draw2.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/node.hpp"

namespace tarnolite_engine::cmd::draw2 {

using tarnolite_doc::Document;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeId;
using tarnolite_doc::node::NodeKind;
using tarnolite_geom::path::PathData;

namespace {

// Puts the piece into the node: a path's geometry (live shape dropped), or a
// compound path's members rebuilt, one path per contour under new ids.
EngineResult<void> take_piece(Document& doc, Node& node, PathData piece) {
    if (auto* path = node.kind.get_if<NodeKind::Path>()) {
        path->path = std::move(piece);
        path->live = nullptr;
        return {};
    }
    auto* compound = node.kind.get_if<NodeKind::Compound>();
    compound->children.clear();
    for (auto& contour : piece.subpaths) {
        const NodeId member = TARNOLITE_TRY(doc.allocate_id());
        compound->children.push_back(std::make_shared<const Node>(Node::path(member, PathData::single(std::move(contour)), {})));
    }
    return {};
}

}  // namespace

EngineResult<std::vector<NodeId>> replace_with_pieces(Document& doc, NodeId id, std::vector<PathData> pieces) {
    const Node* found = doc.node(id);
    if (!found) return std::unexpected(EngineError::no_such_object(id));
    if (!found->kind.get_if<NodeKind::Path>() && !found->kind.get_if<NodeKind::Compound>()) {
        return std::unexpected(EngineError::message_text("object " + std::to_string(id.value) + " is not a path"));
    }
    if (pieces.empty()) {
        TARNOLITE_TRY(doc.remove(id));
        return std::vector<NodeId>{};
    }
    const Node source = *found;
    const auto at = doc.position(id);
    std::vector<NodeId> ids{id};
    for (std::size_t k = 1; k < pieces.size(); ++k) {
        Node copy = source;
        copy.id = TARNOLITE_TRY(doc.allocate_id());
        TARNOLITE_TRY(take_piece(doc, copy, std::move(pieces[k])));
        ids.push_back(TARNOLITE_TRY(doc.insert(at->parent, at->index + k, std::move(copy))));
    }
    Node* node = doc.node_mut(id);
    TARNOLITE_TRY(take_piece(doc, *node, std::move(pieces.front())));
    return ids;
}

nlohmann::json ids_json(std::span<const NodeId> ids) {
    nlohmann::json list = nlohmann::json::array();
    for (NodeId id : ids) list.push_back(id.value);
    return nlohmann::json{{"ids", std::move(list)}};
}

}  // namespace tarnolite_engine::cmd::draw2
