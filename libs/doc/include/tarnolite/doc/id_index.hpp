// The identifier index a document keeps beside its layer trees: for every
// node, the identifier of its parent (or the top-level list) and a hint at its
// index there. A node is then found by walking up its parents in the index and
// down the tree again, in time proportional to its depth rather than to the
// size of the document.
//
// The index is a cache, never part of a document's value: it is not compared,
// not written, and may be rebuilt at any time with the same answers.
//
// Trust: every answer is checked against the tree itself on the way down (each
// node must be found under the parent the index names), so a found node is
// always the node carrying that identifier, whatever happened to the tree.
// Identifiers are unique within a document; with duplicates (which a file may
// bring and the reader repairs) a fresh index finds the first in pre-order.
//
// Upkeep: only an identifier that the index cannot confirm costs more. The
// index then brings itself up to date by comparing the tree with the last
// tree it saw whole and frozen (its base), pointer by pointer: subtrees that
// are still the same shared nodes are skipped, so the work is proportional to
// what changed since, not to the document. A node held by more than one
// document or snapshot is never changed in place (copy-on-write), so a frozen
// base cannot change under the index; a tree only becomes a base once every
// top-level entry is shared, which a document copy guarantees. Edits made
// through the document's own operations are recorded as they happen, so the
// nodes they add are found at once.
//
// Sharing: the index is persistent. A document copy shares it (one reference
// count); an edit that changes where nodes hang copies only a few small blocks
// of it; versions kept by an undo history share everything else.
//
// Threads: a document may be read on several threads at once (lookups bring
// the index up to date under a lock); it is changed by one thread at a time.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "tarnolite/doc/node_fwd.hpp"
#include "tarnolite/doc/node_id.hpp"

namespace tarnolite_doc {

class IdIndex {
public:
    // Where a node was found: the slot holding its pointer, the list holding
    // the slot and its index there.
    struct Found {
        const node::NodePtr* slot = nullptr;
        const node::ChildList* list = nullptr;
        std::size_t index = 0;

        explicit operator bool() const { return slot != nullptr; }
    };

    IdIndex() = default;
    // A copy shares the index; both sides settle their base on next use.
    IdIndex(const IdIndex& other);
    IdIndex(IdIndex&& other) noexcept;
    IdIndex& operator=(const IdIndex& other);
    IdIndex& operator=(IdIndex&& other) noexcept;
    ~IdIndex();

    // The node `id` in the trees of `layers` (the document's own list), or
    // nothing. `path` receives the index path and `chain` the identifiers from
    // the top-level entry down to the node, when asked for.
    Found find(const node::ChildList& layers, node::NodeId id, std::vector<std::size_t>* path = nullptr,
               std::vector<node::NodeId>* chain = nullptr) const;

    // Called by the document's editing operations: before a change, then with
    // what the change did (a subtree placed under `parent`, none for the
    // top-level list, at `index`; a subtree moved there; a subtree taken out).
    void before_change(const node::ChildList& layers);
    void inserted(const node::Node& root, std::optional<node::NodeId> parent, std::size_t index);
    void moved(node::NodeId id, std::optional<node::NodeId> parent, std::size_t index);
    void removed(node::NodeId id);

    // Identifiers known to the index (entries of removed nodes may linger
    // until the next time it is brought up to date); for tests.
    std::size_t entry_count() const;

    struct State;

private:
    std::shared_ptr<State> current(const node::ChildList& layers) const;
    State& own();

    mutable std::mutex m_mutex;
    mutable std::shared_ptr<State> m_state;
    // Set on both sides of a copy: the tree was just shared, so the next use
    // may take it as the new base.
    mutable bool m_copied = false;
};

}  // namespace tarnolite_doc
