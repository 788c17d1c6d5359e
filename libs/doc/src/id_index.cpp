// The identifier index: lookups checked against the tree, records of the
// document's own edits, and the comparison of a tree with the frozen base
// that brings the index up to date after changes nobody recorded.
#include "tarnolite/doc/id_index.hpp"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "id_map.hpp"
#include "tarnolite/base/sole_holder.hpp"
#include "tarnolite/doc/node.hpp"

namespace tarnolite_doc {

using detail::IdMap;
using node::ChildList;
using node::Node;
using node::NodeId;
using node::NodePtr;

struct IdIndex::State {
    // Every node of the tree as last brought up to date, plus what the
    // document's own edits recorded since.
    IdMap map;
    // Exactly the nodes of `base`.
    IdMap base_map;
    // The top-level entries of the last tree seen whole with every entry
    // shared, held so that it stays frozen; null before there is one.
    std::shared_ptr<const ChildList> base;
};

namespace {

constexpr std::size_t NOT_FOUND = std::numeric_limits<std::size_t>::max();

struct Parent {
    std::uint64_t id = 0;
    bool top = true;
};

Parent parent_of(std::optional<NodeId> parent) { return parent ? Parent{parent->value, false} : Parent{}; }

std::uint32_t hint_of(std::size_t index) {
    return static_cast<std::uint32_t>(std::min<std::size_t>(index, std::numeric_limits<std::uint32_t>::max()));
}

// Most nodes of a large tree are leaves: the tag test spares them the call.
const ChildList* kids_of(const Node& n) {
    using node::KindTag;
    switch (n.kind.tag()) {
        case KindTag::Layer:
        case KindTag::Group:
        case KindTag::Compound:
        case KindTag::Blend:
        case KindTag::Envelope:
        case KindTag::Repeat: return n.kind.children();
        default: return nullptr;
    }
}

const ChildList& children_or_none(const Node& n) {
    static const ChildList NONE;
    const ChildList* list = kids_of(n);
    return list ? *list : NONE;
}

// Siblings are independent loads: asking for the next ones early lets the
// memory system fetch several nodes at once during a walk of a large tree.
void prefetch_ahead(const ChildList& list, std::size_t i) {
    if (i + 2 < list.size()) __builtin_prefetch(list[i + 2].get());
}

bool same_pointers(const ChildList& a, const ChildList& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

// A list whose every entry has another holder besides it can be frozen: a
// shared node is never changed in place again.
bool all_shared(const ChildList& layers) {
    return std::all_of(layers.begin(), layers.end(), [](const NodePtr& p) { return p.use_count() > 1; });
}

// The index of `id` in `list`, searched outwards from the hint, which is
// refreshed when it was off: entries move by a few places when siblings come
// and go, so the search usually ends next to the hint.
std::size_t search(const ChildList& list, std::uint64_t id, const IdMap::Entry& entry) {
    const std::size_t n = list.size();
    if (n == 0) return NOT_FOUND;
    const std::size_t hint = std::min<std::size_t>(entry.hint.load(std::memory_order_relaxed), n - 1);
    std::size_t at = NOT_FOUND;
    if (list[hint]->id.value == id) {
        at = hint;
    } else {
        for (std::size_t d = 1; d < n && at == NOT_FOUND; ++d) {
            const bool up = hint + d < n;
            const bool down = d <= hint;
            if (!up && !down) break;
            if (up && list[hint + d]->id.value == id) at = hint + d;
            else if (down && list[hint - d]->id.value == id) at = hint - d;
        }
    }
    if (at != NOT_FOUND && at != entry.hint.load(std::memory_order_relaxed)) {
        entry.hint.store(hint_of(at), std::memory_order_relaxed);
    }
    return at;
}

struct Sinks {
    std::vector<std::size_t>* path = nullptr;
    std::vector<NodeId>* chain = nullptr;
};

// Follows the parents named by the map up to the top, then finds each node
// under its parent on the way down. `budget` bounds the climb, so stale
// entries that happen to form a cycle end the search instead of looping.
IdIndex::Found locate(const IdMap& map, const ChildList& layers, std::uint64_t id, std::size_t budget, Sinks& sinks) {
    const IdMap::Entry* entry = map.find(id);
    if (!entry || budget == 0) return {};
    const ChildList* list = &layers;
    if (!entry->top) {
        const IdIndex::Found parent = locate(map, layers, entry->parent, budget - 1, sinks);
        if (!parent) return {};
        list = kids_of(**parent.slot);
        if (!list) return {};
    }
    const std::size_t at = search(*list, id, *entry);
    if (at == NOT_FOUND) return {};
    if (sinks.path) sinks.path->push_back(at);
    if (sinks.chain) sinks.chain->push_back(NodeId{id});
    return {&(*list)[at], list, at};
}

IdIndex::Found locate(const IdMap& map, const ChildList& layers, NodeId id, Sinks sinks) {
    if (sinks.path) sinks.path->clear();
    if (sinks.chain) sinks.chain->clear();
    IdIndex::Found found = locate(map, layers, id.value, map.size() + 1, sinks);
    if (!found) {
        if (sinks.path) sinks.path->clear();
        if (sinks.chain) sinks.chain->clear();
    }
    return found;
}

// The entries of a whole subtree, in pre-order.
void collect(const Node& n, Parent parent, std::size_t index, std::vector<IdMap::Item>& out) {
    out.push_back({n.id.value, parent.id, parent.top, hint_of(index)});
    if (const ChildList* kids = kids_of(n)) {
        for (std::size_t i = 0; i < kids->size(); ++i) {
            prefetch_ahead(*kids, i);
            collect(*(*kids)[i], Parent{n.id.value, false}, i, out);
        }
    }
}

void collect_ids(const Node& n, std::vector<std::uint64_t>& out) {
    out.push_back(n.id.value);
    if (const ChildList* kids = kids_of(n)) {
        for (std::size_t i = 0; i < kids->size(); ++i) {
            prefetch_ahead(*kids, i);
            collect_ids(*(*kids)[i], out);
        }
    }
}

// Every node of a tree; with duplicate identifiers the first met in
// pre-order keeps the entry.
void add_all(IdMap& map, const ChildList& layers) {
    std::vector<IdMap::Item> items;
    for (std::size_t i = 0; i < layers.size(); ++i) collect(*layers[i], Parent{}, i, items);
    map.set_all(std::move(items));
}

// Checks every entry of a map made earlier against the whole tree and
// rewrites those that differ: cheaper than building anew when most agree.
void check_all(IdMap& map, const ChildList& layers) {
    std::vector<IdMap::Item> items;
    for (std::size_t i = 0; i < layers.size(); ++i) collect(*layers[i], Parent{}, i, items);
    std::erase_if(items, [&](const IdMap::Item& item) {
        const IdMap::Entry* e = map.find(item.id);
        return e && e->top == item.top && (item.top || e->parent == item.parent);
    });
    map.set_all(std::move(items));
}

// Brings a map that is exact for one tree (the base) up to date with another
// (the document's tree now). Entries are compared by pointer: a pointer found
// in both lists is the same frozen subtree. Among the rest, entries of equal
// identifier are the same node changed (compared below), the others left or
// arrived. Departures are erased before arrivals are written, so a node that
// moved between lists ends with its new place; a subtree that moved whole
// (same pointer) only has its top entry rewritten.
//
// `budget` bounds the work, counted in nodes of a plain scan (comparing list
// entries is cheaper than visiting nodes; writing entries costs more); past
// it the comparison gives up, and the caller scans the tree instead.
class Reconcile {
public:
    Reconcile(IdMap& map, std::size_t budget) : m_map(map), m_budget(budget) {}

    bool over_budget() const { return m_spent > m_budget; }

    void lists(const ChildList& before, const ChildList& after, Parent parent) {
        m_spent += (before.size() + after.size()) / LIST_ENTRIES_PER_UNIT + 1;
        if (over_budget()) return;
        std::size_t lo = 0;
        std::size_t end_before = before.size();
        std::size_t end_after = after.size();
        while (lo < end_before && lo < end_after && before[lo] == after[lo]) ++lo;
        while (end_before > lo && end_after > lo && before[end_before - 1] == after[end_after - 1]) {
            --end_before;
            --end_after;
        }
        const std::size_t count_before = end_before - lo;
        const std::size_t count_after = end_after - lo;
        if (count_before == 0 && count_after == 0) return;
        if (count_before == 1 && count_after == 1) {
            const Node& b = *before[lo];
            const Node& a = *after[lo];
            if (a.id == b.id) {
                nodes(b, a);
            } else {
                m_left.push_back(&b);
                m_arrived.push_back({&a, parent, lo});
            }
            return;
        }
        // General case: the middle parts, matched by pointer then identifier.
        std::unordered_map<const Node*, std::size_t> by_pointer;
        by_pointer.reserve(count_before);
        for (std::size_t i = lo; i < end_before; ++i) by_pointer.emplace(before[i].get(), i);
        std::vector<char> taken(count_before, 0);
        std::vector<char> same(count_after, 0);
        for (std::size_t k = lo; k < end_after; ++k) {
            if (const auto it = by_pointer.find(after[k].get()); it != by_pointer.end() && !taken[it->second - lo]) {
                taken[it->second - lo] = 1;
                same[k - lo] = 1;
            }
        }
        std::unordered_map<std::uint64_t, std::size_t> by_id;
        for (std::size_t i = lo; i < end_before; ++i) {
            if (!taken[i - lo]) by_id.emplace(before[i]->id.value, i);
        }
        for (std::size_t k = lo; k < end_after; ++k) {
            if (same[k - lo]) continue;
            const Node& a = *after[k];
            if (const auto it = by_id.find(a.id.value); it != by_id.end() && !taken[it->second - lo]) {
                taken[it->second - lo] = 1;
                nodes(*before[it->second], a);
            } else {
                m_arrived.push_back({&a, parent, k});
            }
        }
        for (std::size_t i = lo; i < end_before; ++i) {
            if (!taken[i - lo]) m_left.push_back(before[i].get());
        }
    }

    // False when the budget ran out (the map is then left unchanged).
    bool finish() {
        if (over_budget()) return false;
        if (!m_left.empty() && !m_arrived.empty()) {
            std::unordered_set<const Node*> left(m_left.begin(), m_left.end());
            for (auto& a : m_arrived) a.whole = left.erase(a.node) > 0;
            m_left.assign(left.begin(), left.end());
        }
        std::vector<std::uint64_t> gone;
        for (const Node* n : m_left) collect_ids(*n, gone);
        std::vector<IdMap::Item> placed;
        for (const auto& a : m_arrived) {
            if (a.whole) {
                placed.push_back({a.node->id.value, a.parent.id, a.parent.top, hint_of(a.index)});
            } else {
                collect(*a.node, a.parent, a.index, placed);
            }
        }
        m_spent += gone.size() * ENTRY_COST + placed.size() * ENTRY_COST;
        if (over_budget()) return false;
        m_map.erase_all(std::move(gone));
        m_map.set_all(std::move(placed));
        return true;
    }

private:
    // Measured against a scan that visits one node per unit.
    static constexpr std::size_t LIST_ENTRIES_PER_UNIT = 4;
    static constexpr std::size_t ENTRY_COST = 12;

    struct Arrival {
        const Node* node;
        Parent parent;
        std::size_t index;
        bool whole = false;
    };

    // The same node, changed: its own entry stands; compare its children.
    void nodes(const Node& before, const Node& after) {
        if (&before == &after) return;
        lists(children_or_none(before), children_or_none(after), Parent{after.id.value, false});
    }

    IdMap& m_map;
    std::size_t m_budget;
    std::size_t m_spent = 0;
    std::vector<const Node*> m_left;
    std::vector<Arrival> m_arrived;
};

constexpr std::size_t UNLIMITED = std::numeric_limits<std::size_t>::max();

// A state for the tree `layers`: from the old state's base when it has one,
// else from scratch; the tree becomes the new base when it can be frozen.
// Null when comparing with the base would cost more than `budget`.
std::shared_ptr<IdIndex::State> rebuilt(const IdIndex::State* old, const ChildList& layers, std::size_t budget) {
    auto state = std::make_shared<IdIndex::State>();
    if (old && old->base) {
        state->base = old->base;
        state->base_map = old->base_map;
        state->map = old->base_map;
        Reconcile reconcile(state->map, budget);
        reconcile.lists(*old->base, layers, Parent{});
        if (!reconcile.finish()) return nullptr;
    } else if (old) {
        // No base to compare with: the tree may have changed anywhere since
        // the map was made, so every node is looked at.
        state->map = old->map;
        check_all(state->map, layers);
    } else {
        add_all(state->map, layers);
    }
    if (all_shared(layers)) {
        if (!state->base || !same_pointers(*state->base, layers)) state->base = std::make_shared<const ChildList>(layers);
        state->base_map = state->map;
    }
    return state;
}

// Pre-order search of the tree, for identifiers the index cannot confirm.
bool scan(const ChildList& list, std::uint64_t id, std::vector<std::size_t>& path) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        prefetch_ahead(list, i);
        const Node& entry = *list[i];
        if (entry.id.value == id) {
            path.push_back(i);
            return true;
        }
        if (const ChildList* kids = kids_of(entry)) {
            path.push_back(i);
            if (scan(*kids, id, path)) return true;
            path.pop_back();
        }
    }
    return false;
}

}  // namespace

IdIndex::IdIndex(const IdIndex& other) {
    std::lock_guard lock(other.m_mutex);
    m_state = other.m_state;
    m_copied = other.m_copied = m_state != nullptr;
}

IdIndex::IdIndex(IdIndex&& other) noexcept : m_state(std::move(other.m_state)), m_copied(other.m_copied) {
    other.m_copied = false;
}

IdIndex& IdIndex::operator=(const IdIndex& other) {
    if (this == &other) return *this;
    std::scoped_lock lock(m_mutex, other.m_mutex);
    m_state = other.m_state;
    m_copied = other.m_copied = m_state != nullptr;
    return *this;
}

IdIndex& IdIndex::operator=(IdIndex&& other) noexcept {
    if (this == &other) return *this;
    m_state = std::move(other.m_state);
    m_copied = other.m_copied;
    other.m_copied = false;
    return *this;
}

IdIndex::~IdIndex() = default;

std::shared_ptr<IdIndex::State> IdIndex::current(const ChildList& layers) const {
    std::lock_guard lock(m_mutex);
    if (!m_state) {
        m_state = rebuilt(nullptr, layers, UNLIMITED);
        m_copied = false;
    } else if (m_copied) {
        // Right after a copy the tree is shared by both documents: take it as
        // the base, so later comparisons only cover what changes from here.
        m_copied = false;
        const bool settled = m_state->base && same_pointers(*m_state->base, layers);
        if (!settled && all_shared(layers)) m_state = rebuilt(m_state.get(), layers, UNLIMITED);
    }
    return m_state;
}

IdIndex::Found IdIndex::find(const ChildList& layers, NodeId id, std::vector<std::size_t>* path,
                             std::vector<NodeId>* chain) const {
    std::shared_ptr<State> state = current(layers);
    if (Found found = locate(state->map, layers, id, {path, chain})) return found;
    // Not confirmed. The map is exact when the tree is still its frozen base.
    if (state->base && same_pointers(*state->base, layers)) return {};
    // Otherwise bring the index up to date from its base, when that costs
    // less than a scan of the tree, and look once more.
    if (state->base) {
        if (auto fresh = rebuilt(state.get(), layers, state->map.size() + 256)) {
            {
                std::lock_guard lock(m_mutex);
                if (m_state == state) m_state = fresh;
            }
            return locate(fresh->map, layers, id, {path, chain});
        }
    }
    // A scan answers for sure; what it finds is recorded for next time.
    std::vector<std::size_t> found_path;
    if (!scan(layers, id.value, found_path)) {
        if (path) path->clear();
        if (chain) chain->clear();
        return {};
    }
    std::vector<IdMap::Item> items;
    Found found;
    const ChildList* list = &layers;
    Parent parent;
    for (std::size_t index : found_path) {
        const Node& n = *(*list)[index];
        items.push_back({n.id.value, parent.id, parent.top, hint_of(index)});
        found = {&(*list)[index], list, index};
        parent = Parent{n.id.value, false};
        list = kids_of(n);
    }
    {
        std::lock_guard lock(m_mutex);
        if (m_state == state) {
            auto recorded = std::make_shared<State>(*state);
            for (const auto& item : items) recorded->map.set(item.id, item.parent, item.top, item.hint);
            m_state = std::move(recorded);
        }
    }
    if (path) *path = found_path;
    if (chain) {
        chain->clear();
        for (const auto& item : items) chain->push_back(NodeId{item.id});
    }
    return found;
}

void IdIndex::before_change(const ChildList& layers) {
    if (m_copied) (void)current(layers);
}

IdIndex::State& IdIndex::own() {
    if (!tarnolite_base::sole_holder(m_state)) m_state = std::make_shared<State>(*m_state);
    return *m_state;
}

void IdIndex::inserted(const Node& root, std::optional<NodeId> parent, std::size_t index) {
    std::lock_guard lock(m_mutex);
    if (!m_state) return;
    const Parent p = parent_of(parent);
    if (!root.kind.children() || root.kind.children()->empty()) {
        own().map.set(root.id.value, p.id, p.top, hint_of(index));
        return;
    }
    std::vector<IdMap::Item> items;
    collect(root, p, index, items);
    own().map.set_all(std::move(items));
}

void IdIndex::moved(NodeId id, std::optional<NodeId> parent, std::size_t index) {
    std::lock_guard lock(m_mutex);
    if (!m_state) return;
    const Parent p = parent_of(parent);
    own().map.set(id.value, p.id, p.top, hint_of(index));
}

void IdIndex::removed(NodeId id) {
    std::lock_guard lock(m_mutex);
    if (!m_state || !m_state->map.find(id.value)) return;
    own().map.erase(id.value);
}

std::size_t IdIndex::entry_count() const {
    std::lock_guard lock(m_mutex);
    return m_state ? m_state->map.size() : 0;
}

}  // namespace tarnolite_doc
