#include "tarnolite/engine/canvas.hpp"

#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/doc_state.hpp"

namespace tarnolite_engine {

using tarnolite_doc::Document;
using tarnolite_doc::node::ChildList;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeId;
using tarnolite_doc::node::NodeKind;

namespace {

bool in_range(double v) { return std::isfinite(v) && std::abs(v) <= CANVAS_LIMIT; }

bool rect_in_range(const tarnolite_geom::Rect& r) {
    return in_range(r.x0) && in_range(r.y0) && in_range(r.x1) && in_range(r.y1);
}

bool bounds_in_range(const Node& n) {
    const auto b = n.geometric_bounds();
    return !b || rect_in_range(*b);
}

// Containers whose geometry is more than the union of their children: their
// own record (spine, envelope frame, repeat layout) places what they show.
bool places_its_children(const Node& n) {
    const auto& k = n.kind;
    return k.get_if<NodeKind::Blend>() || k.get_if<NodeKind::Envelope>() || k.get_if<NodeKind::Repeat>();
}

// Checks every node of `after` that is not shared with `before` (the same
// list's previous content, or null for a list that is new as a whole).
// Unchanged subtrees are still held by the same pointers after a
// copy-on-write edit, so they are skipped without being entered.
bool list_sane(const ChildList* before, const ChildList& after) {
    if (before && *before == after) return true;

    std::unordered_set<const Node*> kept;
    std::unordered_map<NodeId, const Node*> by_id;
    bool indexed = false;
    auto index = [&] {
        if (indexed || !before) return;
        indexed = true;
        for (const auto& n : *before) {
            kept.insert(n.get());
            by_id.emplace(n->id, n.get());
        }
    };

    for (std::size_t i = 0; i < after.size(); ++i) {
        const Node* n = after[i].get();
        if (before && i < before->size() && (*before)[i].get() == n) continue;
        index();
        if (kept.contains(n)) continue;

        const ChildList* children = n->kind.children();
        if ((!children || places_its_children(*n)) && !bounds_in_range(*n)) return false;
        if (children) {
            const auto found = by_id.find(n->id);
            const Node* previous = found == by_id.end() ? nullptr : found->second;
            if (!list_sane(previous ? previous->kind.children() : nullptr, *children)) return false;
        }
    }
    return true;
}

}  // namespace

bool doc_sane(const Document& doc, const DocState& state) {
    for (const auto& board : doc.artboards) {
        if (!rect_in_range(board.rect)) return false;
    }
    for (const auto& guide : doc.guides) {
        if (!in_range(guide.pos)) return false;
    }
    for (NodeId id : state.selection.ids) {
        const Node* n = doc.node(id);
        if (n && !bounds_in_range(*n)) return false;
    }
    return true;
}

bool changes_sane(const Document& before, const Document& after) { return list_sane(&before.layers, after.layers); }

}  // namespace tarnolite_engine
