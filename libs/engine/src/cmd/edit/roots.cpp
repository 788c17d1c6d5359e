#include "cmd/edit/roots.hpp"

#include <unordered_set>

#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::edit {

using tarnolite_doc::Document;
using tarnolite_doc::node::KindTag;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeId;

std::vector<NodeId> roots_of(const Document& doc, std::span<const NodeId> ids) {
    std::vector<NodeId> lifted;
    lifted.reserve(ids.size());
    for (NodeId id : ids) {
        NodeId at = id;
        if (const auto parent = doc.parent_of(id)) {
            const Node* p = doc.node(*parent);
            if (p && p->kind.tag() == KindTag::Compound) at = *parent;
        }
        if (lifted.empty() || lifted.back() != at) lifted.push_back(at);
    }
    const std::unordered_set<NodeId> listed(lifted.begin(), lifted.end());
    std::vector<NodeId> out;
    out.reserve(lifted.size());
    for (NodeId id : lifted) {
        const Node* n = doc.node(id);
        if (!n || n->kind.tag() == KindTag::Layer) continue;
        const auto chain = doc.ancestry(id);
        bool nested = false;
        if (chain) {
            for (std::size_t i = 0; i + 1 < chain->size() && !nested; ++i) nested = listed.contains((*chain)[i]);
        }
        if (!nested) out.push_back(id);
    }
    return out;
}

EngineResult<std::vector<NodeId>> selected_roots(const Session& session) {
    const DocState* state = TARNOLITE_TRY(session.doc());
    return roots_of(*state->document, state->selection.in_paint_order(*state->document));
}

EngineResult<std::vector<NodeId>> duplicate_in(Document& doc, tarnolite_doc::selection::Selection& selection,
                                               std::span<const NodeId> ids, const tarnolite_geom::Affine& matrix) {
    std::vector<NodeId> copies;
    copies.reserve(ids.size());
    tarnolite_doc::node::ScaleOptions options;
    options.scale_stroke_widths = true;
    for (NodeId id : ids) {
        const auto at = doc.position(id);
        const Node* source = doc.node(id);
        if (!at || !source) continue;
        Node copy = TARNOLITE_TRY(doc.reid(*source));
        copy.transform_scaled(matrix, options);
        copies.push_back(TARNOLITE_TRY(doc.insert(at->parent, at->index + 1, std::move(copy))));
    }
    selection.clear();
    for (NodeId id : copies) selection.add(id);
    return copies;
}

}  // namespace tarnolite_engine::cmd::edit
