// What is selected in one open document: objects in the order they were
// selected, the anchors selected inside partly selected paths, the key
// object, the targeted object or layer, the selected web slices and the
// selected ruler guides.
//
// A plain value: copying it copies every list. The edit transaction copies it
// before every edit and prunes it after, so it never names an object, slice or
// guide that an edit removed.
//
// Selecting objects (add, remove, toggle, set) empties the slice and guide
// selections and clears the target; selecting guides or slices empties
// everything else. `anchors` and `key` are written directly by their owners
// and kept in step here only by remove, clear and prune.
//
// `ids` reads like a vector but changes only through the operations below: a
// hash set of the same ids sits beside the list so that `contains` and `add`
// stay O(1) when tens of thousands of objects are selected.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <unordered_set>
#include <utility>
#include <vector>

#include "tarnolite/doc/node_id.hpp"

namespace tarnolite_doc {
class Document;
}

namespace tarnolite_doc::selection {

// (subpath index, anchor index)
using AnchorRef = std::pair<std::size_t, std::size_t>;
using AnchorSet = std::set<AnchorRef>;

// The selected ids in selection order, each once; read-only to everyone but
// Selection, which keeps the hash set in step with the list.
class IdList {
public:
    using value_type = node::NodeId;
    using const_iterator = std::vector<node::NodeId>::const_iterator;
    using iterator = const_iterator;
    using size_type = std::size_t;

    const_iterator begin() const { return m_list.begin(); }
    const_iterator end() const { return m_list.end(); }
    std::size_t size() const { return m_list.size(); }
    bool empty() const { return m_list.empty(); }
    const node::NodeId& front() const { return m_list.front(); }
    const node::NodeId& back() const { return m_list.back(); }
    const node::NodeId& operator[](std::size_t i) const { return m_list[i]; }
    const node::NodeId* data() const { return m_list.data(); }
    bool contains(node::NodeId id) const { return m_members.contains(id); }

    const std::vector<node::NodeId>& list() const { return m_list; }
    operator const std::vector<node::NodeId>&() const { return m_list; }  // NOLINT: reads as the list

    friend bool operator==(const IdList& a, const IdList& b) { return a.m_list == b.m_list; }
    friend bool operator==(const IdList& a, const std::vector<node::NodeId>& b) { return a.m_list == b; }

private:
    friend struct Selection;
    std::vector<node::NodeId> m_list;
    std::unordered_set<node::NodeId> m_members;
};

struct Selection {
    IdList ids;
    std::map<node::NodeId, AnchorSet> anchors;
    std::optional<node::NodeId> key;
    std::optional<node::NodeId> target;
    std::vector<node::NodeId> slices;
    std::vector<std::size_t> guides;

    bool operator==(const Selection& other) const = default;

    Selection clone() const { return *this; }

    void clear();
    void add(node::NodeId id);
    void remove(node::NodeId id);
    void toggle(node::NodeId id);
    void set(std::span<const node::NodeId> ids);
    void set_guides(std::span<const std::size_t> indices);
    void set_slices(std::span<const node::NodeId> slice_ids);

    bool contains(node::NodeId id) const;
    const AnchorSet* partial(node::NodeId id) const;

    // Drops ids, anchor sets, key, target, slices and guides that the document
    // no longer has; the survivors keep their order.
    void prune(const Document& doc);

    // The selected ids that still name objects, back to front by their place
    // in the tree.
    std::vector<node::NodeId> in_paint_order(const Document& doc) const;
};

}  // namespace tarnolite_doc::selection
