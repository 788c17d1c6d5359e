// Identifier allocation, renumbering of copied subtrees and counter repair.
#include <limits>
#include <utility>

#include "tarnolite/doc/document.hpp"

namespace tarnolite_doc {

using node::Node;
using node::NodeId;

namespace {

constexpr std::uint64_t ID_MAX = std::numeric_limits<std::uint64_t>::max();

DocError ids_spent() { return DocError::message_text("the document has no object identifiers left"); }

void renumber(Node& copy, std::uint64_t& next) {
    copy.id = NodeId{next++};
    if (node::ChildList* children = copy.kind.children_mut()) {
        for (auto& child : *children) {
            Node fresh = child->clone();
            renumber(fresh, next);
            child = std::make_shared<Node>(std::move(fresh));
        }
    }
}

}  // namespace

// `next_id` must stay above every identifier in use, so the largest value can
// never be handed out: it would leave no counter value above it, and raising
// the counter past it would wrap to 0 and repeat identifiers.
DocResult<NodeId> Document::allocate_id() {
    if (next_id.value == ID_MAX) return std::unexpected(ids_spent());
    return NodeId{next_id.value++};
}

DocResult<Node> Document::reid(const Node& source) {
    const std::uint64_t needed = source.count();
    if (ID_MAX - next_id.value < needed) return std::unexpected(ids_spent());
    Node copy = source.clone();
    std::uint64_t next = next_id.value;
    renumber(copy, next);
    next_id = NodeId{next};
    return copy;
}

void Document::fix_next_id() {
    std::uint64_t m = 0;
    for (const auto& layer : layers) {
        layer->walk([&m](const Node& n) { m = std::max(m, n.id.value); });
    }
    // Read through const views: reading must not unshare the lists.
    for (const auto& s : std::as_const(slices)) m = std::max(m, s.id.value);
    for (const auto& a : std::as_const(assets)) m = std::max(m, a.id.value);
    const std::uint64_t above = m == ID_MAX ? ID_MAX : m + 1;
    next_id = NodeId{std::max(next_id.value, above)};
}

void Document::reserve_ids(std::uint64_t value) { next_id = NodeId{std::max(next_id.value, value)}; }

std::uint64_t Document::node_count() const {
    std::uint64_t n = 0;
    for (const auto& layer : layers) n += layer->count();
    return n;
}

}  // namespace tarnolite_doc
