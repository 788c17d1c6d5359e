#include "tarnolite/doc/selection.hpp"

#include <algorithm>

#include "tarnolite/doc/document.hpp"

namespace tarnolite_doc::selection {

using node::NodeId;

namespace {

template <class T>
void push_unique(std::vector<T>& list, const T& value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

}  // namespace

void Selection::clear() {
    ids.m_list.clear();
    ids.m_members.clear();
    anchors.clear();
    key.reset();
    target.reset();
    slices.clear();
    guides.clear();
}

void Selection::add(NodeId id) {
    target.reset();
    slices.clear();
    guides.clear();
    if (ids.m_members.insert(id).second) ids.m_list.push_back(id);
}

void Selection::remove(NodeId id) {
    target.reset();
    slices.clear();
    guides.clear();
    if (ids.m_members.erase(id) != 0) std::erase(ids.m_list, id);
    anchors.erase(id);
    if (key == id) key.reset();
}

void Selection::toggle(NodeId id) {
    if (contains(id)) {
        remove(id);
    } else {
        add(id);
    }
}

void Selection::set(std::span<const NodeId> new_ids) {
    clear();
    for (NodeId id : new_ids) add(id);
}

void Selection::set_guides(std::span<const std::size_t> indices) {
    clear();
    for (std::size_t i : indices) push_unique(guides, i);
}

void Selection::set_slices(std::span<const NodeId> slice_ids) {
    clear();
    for (NodeId id : slice_ids) push_unique(slices, id);
}

bool Selection::contains(NodeId id) const { return ids.contains(id); }

const AnchorSet* Selection::partial(NodeId id) const {
    auto it = anchors.find(id);
    return it == anchors.end() ? nullptr : &it->second;
}

void Selection::prune(const Document& doc) {
    const auto gone = std::erase_if(ids.m_list, [&](NodeId id) { return doc.node(id) == nullptr; });
    if (gone != 0) ids.m_members = std::unordered_set<NodeId>(ids.m_list.begin(), ids.m_list.end());
    std::erase_if(anchors, [&](const auto& entry) { return doc.node(entry.first) == nullptr; });
    if (key && doc.node(*key) == nullptr) key.reset();
    if (target && doc.node(*target) == nullptr) target.reset();
    std::erase_if(slices, [&](NodeId id) {
        const bool own_slice =
            std::any_of(doc.slices.begin(), doc.slices.end(), [&](const slices::Slice& s) { return s.id == id; });
        if (own_slice) return false;
        const node::Node* n = doc.node(id);
        return n == nullptr || !n->slice.has_value();
    });
    std::erase_if(guides, [&](std::size_t i) { return i >= doc.guides.size(); });
}

std::vector<NodeId> Selection::in_paint_order(const Document& doc) const { return doc.paint_order(ids.list()); }

}  // namespace tarnolite_doc::selection
