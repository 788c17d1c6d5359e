#include "cmd/edit/roots.hpp"

#include <unordered_map>
#include <unordered_set>

#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::edit {

using tarnolite_doc::Document;
using tarnolite_doc::node::ChildList;
using tarnolite_doc::node::KindTag;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeId;

namespace {

struct PlaceWalk {
    const std::unordered_set<NodeId>& listed;
    bool layers_cover;
    std::unordered_map<NodeId, Place> out;

    void list(const ChildList& children, std::optional<NodeId> parent, bool compound, std::size_t covering) {
        for (std::size_t i = 0; i < children.size(); ++i) {
            const Node& n = *children[i];
            const bool layer = n.kind.tag() == KindTag::Layer;
            const bool is_listed = listed.contains(n.id);
            if (is_listed) out.try_emplace(n.id, Place{parent, i, layer, compound, covering > 0});
            if (const ChildList* below = n.kind.children()) {
                const bool covers = is_listed && (layers_cover || !layer);
                list(*below, n.id, n.kind.tag() == KindTag::Compound, covering + (covers ? 1 : 0));
            }
        }
    }
};

// Up to this many ids, looking each one up costs less than a walk of the
// whole document.
constexpr std::size_t FEW = 64;

std::vector<NodeId> roots_by_lookup(const Document& doc, std::span<const NodeId> ids) {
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

// The same answer from two walks: where the ids hang (to lift compound
// members), then which of the lifted ids lie inside another.
std::vector<NodeId> roots_by_walk(const Document& doc, std::span<const NodeId> ids) {
    const auto first = places_of(doc, std::unordered_set<NodeId>(ids.begin(), ids.end()), true);
    std::vector<NodeId> lifted;
    lifted.reserve(ids.size());
    for (NodeId id : ids) {
        NodeId at = id;
        if (const auto it = first.find(id); it != first.end() && it->second.in_compound) at = *it->second.parent;
        if (lifted.empty() || lifted.back() != at) lifted.push_back(at);
    }
    const auto second = places_of(doc, std::unordered_set<NodeId>(lifted.begin(), lifted.end()), true);
    std::vector<NodeId> out;
    out.reserve(lifted.size());
    for (NodeId id : lifted) {
        const auto it = second.find(id);
        if (it != second.end() && !it->second.layer && !it->second.covered) out.push_back(id);
    }
    return out;
}

}  // namespace

std::unordered_map<NodeId, Place> places_of(const Document& doc, const std::unordered_set<NodeId>& listed,
                                            bool layers_cover) {
    PlaceWalk walk{listed, layers_cover, {}};
    walk.out.reserve(listed.size());
    walk.list(doc.layers, std::nullopt, false, 0);
    return std::move(walk.out);
}

std::vector<NodeId> roots_of(const Document& doc, std::span<const NodeId> ids) {
    return ids.size() <= FEW ? roots_by_lookup(doc, ids) : roots_by_walk(doc, ids);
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
    std::unordered_map<NodeId, Place> places;
    bool independent = false;
    if (ids.size() > FEW) {
        places = places_of(doc, std::unordered_set<NodeId>(ids.begin(), ids.end()), true);
        independent = std::ranges::none_of(places, [](const auto& entry) { return entry.second.covered; });
    }
    if (!independent) {
        for (NodeId id : ids) {
            // Read at the object's turn, after the earlier copies went in, so
            // that each copy lands directly above its own source.
            const auto at = doc.position(id);
            const Node* source = doc.node(id);
            if (!at || !source) continue;
            Node copy = TARNOLITE_TRY(doc.reid(*source));
            copy.transform_scaled(matrix, options);
            copies.push_back(TARNOLITE_TRY(doc.insert(at->parent, at->index + 1, std::move(copy))));
        }
    } else {
        // No listed object lies inside another, so no copy changes what a
        // later one copies, and each parent list is laid out once: its
        // objects go back in order, each followed by its copies through the
        // document's own insertion (at the list's end, so nothing shifts).
        // A source listed twice has its later copy nearer to it, as one
        // insertion after another would have it.
        std::unordered_map<std::optional<NodeId>, std::unordered_map<std::size_t, std::vector<Node>>> above;
        for (NodeId id : ids) {
            const auto it = places.find(id);
            if (it == places.end()) continue;
            const Node* source = doc.children(it->second.parent) ? (*doc.children(it->second.parent))[it->second.index].get()
                                                                  : nullptr;
            if (!source) continue;
            Node copy = TARNOLITE_TRY(doc.reid(*source));
            copy.transform_scaled(matrix, options);
            copies.push_back(copy.id);
            above[it->second.parent][it->second.index].push_back(std::move(copy));
        }
        for (auto& [parent, by_index] : above) {
            ChildList* list = TARNOLITE_TRY(doc.children_mut(parent));
            ChildList sources = std::move(*list);
            list->clear();
            list->reserve(sources.size() + ids.size());
            for (std::size_t i = 0; i < sources.size(); ++i) {
                list->push_back(std::move(sources[i]));
                const auto it = by_index.find(i);
                if (it == by_index.end()) continue;
                for (auto copy = it->second.rbegin(); copy != it->second.rend(); ++copy) {
                    TARNOLITE_TRY(doc.insert(parent, list->size(), std::move(*copy)));
                }
            }
        }
    }
    selection.clear();
    for (NodeId id : copies) selection.add(id);
    return copies;
}

}  // namespace tarnolite_engine::cmd::edit
