#include "id_map.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <new>
#include <type_traits>
#include <utility>

#include "tarnolite/base/internal_error.hpp"

namespace tarnolite_doc::detail {

// A trie node: a header, then one entry per bit of `datamap`, then one child
// pointer per bit of `nodemap`, both in bit order, in a single block.
struct IdMap::Trie {
    std::atomic<std::uint32_t> refs{1};
    std::uint32_t datamap = 0;
    std::uint32_t nodemap = 0;
};

namespace {

using Entry = IdMap::Entry;
using Trie = IdMap::Trie;

constexpr unsigned BITS = 5;
constexpr std::size_t HEADER = (sizeof(Trie) + alignof(Entry) - 1) / alignof(Entry) * alignof(Entry);
static_assert(alignof(Entry) >= alignof(Trie*));
static_assert(std::is_trivially_destructible_v<Entry> && std::is_trivially_destructible_v<Trie>);

// splitmix64's finaliser: every step is invertible, so distinct identifiers
// have distinct hashes and two hash paths always part before the bits run out.
std::uint64_t mix(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebull;
    x ^= x >> 31;
    return x;
}

// Levels take 5 hash bits each from the top (the last level the 4 that are
// left), so sorting hashes in plain order lists every subtree's entries
// together. `shift` counts the bits used by the levels above.
std::uint64_t slot_of(std::uint64_t hash, unsigned shift) { return (hash << shift) >> (64 - BITS); }
std::uint32_t slot_bit(std::uint64_t hash, unsigned shift) { return 1u << slot_of(hash, shift); }
unsigned rank(std::uint32_t map, std::uint32_t bit) { return static_cast<unsigned>(std::popcount(map & (bit - 1))); }

Entry* entries(Trie* t) { return reinterpret_cast<Entry*>(reinterpret_cast<char*>(t) + HEADER); }
const Entry* entries(const Trie* t) { return reinterpret_cast<const Entry*>(reinterpret_cast<const char*>(t) + HEADER); }
Trie** children(Trie* t) {
    return reinterpret_cast<Trie**>(reinterpret_cast<char*>(entries(t)) + std::popcount(t->datamap) * sizeof(Entry));
}
Trie* const* children(const Trie* t) {
    return reinterpret_cast<Trie* const*>(reinterpret_cast<const char*>(entries(t)) +
                                          std::popcount(t->datamap) * sizeof(Entry));
}
Entry& entry_at(Trie* t, std::uint32_t bit) { return entries(t)[rank(t->datamap, bit)]; }
const Entry& entry_at(const Trie* t, std::uint32_t bit) { return entries(t)[rank(t->datamap, bit)]; }
Trie*& child_at(Trie* t, std::uint32_t bit) { return children(t)[rank(t->nodemap, bit)]; }
const Trie* child_at(const Trie* t, std::uint32_t bit) { return children(t)[rank(t->nodemap, bit)]; }

struct NewEntry {
    std::uint64_t id;
    std::uint64_t parent;
    bool top;
    std::uint32_t hint;
};

NewEntry copy_of(const Entry& e) { return {e.id, e.parent, e.top, e.hint.load(std::memory_order_relaxed)}; }
void construct(Entry* at, const NewEntry& e) { new (at) Entry{e.id, e.parent, e.top, e.hint}; }

Trie* allocate(std::uint32_t datamap, std::uint32_t nodemap) {
    const std::size_t size =
        HEADER + std::popcount(datamap) * sizeof(Entry) + std::popcount(nodemap) * sizeof(Trie*);
    Trie* t = new (::operator new(size)) Trie;
    t->datamap = datamap;
    t->nodemap = nodemap;
    return t;
}

void retain(Trie* t) {
    if (t) t->refs.fetch_add(1, std::memory_order_relaxed);
}

void release(Trie* t) {
    if (!t || t->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    Trie** kids = children(t);
    for (int i = 0, n = std::popcount(t->nodemap); i < n; ++i) release(kids[i]);
    t->~Trie();
    ::operator delete(t);
}

bool unique(const Trie* t) { return t->refs.load(std::memory_order_acquire) == 1; }

// A new node with the given maps, filled from `t`: the entry at `entry_bit`
// from `e` when given, the child at `child_bit` from `c` (whose reference
// passes to the new node) when given, everything else copied from `t` (its
// children gain a holder). `t` itself is left to the caller.
Trie* reshape(const Trie* t, std::uint32_t datamap, std::uint32_t nodemap, std::uint32_t entry_bit, const NewEntry* e,
              std::uint32_t child_bit, Trie* c) {
    Trie* n = allocate(datamap, nodemap);
    Entry* out_entries = entries(n);
    Trie** out_children = children(n);
    for (std::uint32_t rest = datamap; rest != 0; rest &= rest - 1) {
        const std::uint32_t bit = rest & (~rest + 1);
        if (bit == entry_bit && e) {
            construct(out_entries++, *e);
        } else {
            construct(out_entries++, copy_of(entry_at(t, bit)));
        }
    }
    for (std::uint32_t rest = nodemap; rest != 0; rest &= rest - 1) {
        const std::uint32_t bit = rest & (~rest + 1);
        if (bit == child_bit && c) {
            *out_children++ = c;
        } else {
            Trie* kept = const_cast<Trie*>(child_at(t, bit));
            retain(kept);
            *out_children++ = kept;
        }
    }
    return n;
}

// The smallest subtree holding two entries whose hashes agree above `shift`.
Trie* pair(const NewEntry& a, std::uint64_t ha, const NewEntry& b, std::uint64_t hb, unsigned shift) {
    // Distinct identifiers have distinct hashes, so they part before the bits run out.
    TARNOLITE_CHECK(shift < 64);
    const std::uint32_t bit_a = slot_bit(ha, shift);
    const std::uint32_t bit_b = slot_bit(hb, shift);
    if (bit_a == bit_b) {
        Trie* below = pair(a, ha, b, hb, shift + BITS);
        return reshape(nullptr, 0, bit_a, 0, nullptr, bit_a, below);
    }
    Trie* n = allocate(bit_a | bit_b, 0);
    Entry* out = entries(n);
    construct(out + (bit_a < bit_b ? 0 : 1), a);
    construct(out + (bit_a < bit_b ? 1 : 0), b);
    return n;
}

void replace(Trie*& slot, Trie* with) {
    release(slot);
    slot = with;
}

// Makes the node in `slot` owned by this path alone, copying it when shared.
Trie* own(Trie*& slot) {
    if (!unique(slot)) replace(slot, reshape(slot, slot->datamap, slot->nodemap, 0, nullptr, 0, nullptr));
    return slot;
}

void set_in(Trie*& slot, std::uint64_t hash, unsigned shift, const NewEntry& e) {
    const std::uint32_t bit = slot_bit(hash, shift);
    if (!slot) {
        slot = reshape(nullptr, bit, 0, bit, &e, 0, nullptr);
        return;
    }
    Trie* t = slot;
    if (t->datamap & bit) {
        Entry& old = entry_at(t, bit);
        if (old.id == e.id) {
            if (unique(t)) {
                old.parent = e.parent;
                old.top = e.top;
                old.hint.store(e.hint, std::memory_order_relaxed);
            } else {
                replace(slot, reshape(t, t->datamap, t->nodemap, bit, &e, 0, nullptr));
            }
            return;
        }
        Trie* below = pair(copy_of(old), mix(old.id), e, hash, shift + BITS);
        replace(slot, reshape(t, t->datamap & ~bit, t->nodemap | bit, 0, nullptr, bit, below));
        return;
    }
    if (t->nodemap & bit) {
        set_in(child_at(own(slot), bit), hash, shift + BITS, e);
        return;
    }
    replace(slot, reshape(t, t->datamap | bit, t->nodemap, bit, &e, 0, nullptr));
}

// The entry must be present.
void erase_in(Trie*& slot, std::uint64_t hash, unsigned shift) {
    Trie* t = slot;
    const std::uint32_t bit = slot_bit(hash, shift);
    if (t->datamap & bit) {
        const std::uint32_t datamap = t->datamap & ~bit;
        replace(slot, datamap == 0 && t->nodemap == 0 ? nullptr : reshape(t, datamap, t->nodemap, 0, nullptr, 0, nullptr));
        return;
    }
    t = own(slot);
    Trie*& below = child_at(t, bit);
    erase_in(below, hash, shift + BITS);
    if (!below) {
        const std::uint32_t nodemap = t->nodemap & ~bit;
        replace(slot, t->datamap == 0 && nodemap == 0 ? nullptr : reshape(t, t->datamap, nodemap, 0, nullptr, 0, nullptr));
        return;
    }
    // A child left with a single entry folds back into this node.
    if (below->nodemap == 0 && std::popcount(below->datamap) == 1) {
        const NewEntry only = copy_of(entries(below)[0]);
        replace(slot, reshape(t, t->datamap | bit, t->nodemap & ~bit, bit, &only, 0, nullptr));
    }
}

// ---- batches

struct Prepared {
    std::uint64_t hash;
    NewEntry entry;
};

struct Slots {
    std::array<const Prepared*, 32> first;
    std::array<const Prepared*, 32> last;
    std::uint32_t used = 0;
};

// Groups a sorted run whose hashes agree above `shift` by their slot there.
Slots slots_of(const Prepared* first, const Prepared* last, unsigned shift) {
    Slots out;
    while (first != last) {
        const std::uint64_t slot = slot_of(first->hash, shift);
        const Prepared* end = first;
        while (end != last && slot_of(end->hash, shift) == slot) ++end;
        out.first[slot] = first;
        out.last[slot] = end;
        out.used |= 1u << slot;
        first = end;
    }
    return out;
}

Trie* build(const Trie* t, const Prepared* first, const Prepared* last, unsigned shift);

// The content of one slot of a node being built: the old content of the slot
// (an entry, a child or nothing) with the sorted items that fall into it.
void fill_slot(const Trie* t, std::uint32_t bit, const Prepared* first, const Prepared* last, unsigned shift,
               std::uint32_t& datamap, std::uint32_t& nodemap, NewEntry& entry, Trie*& child) {
    const bool had_entry = t && (t->datamap & bit);
    const bool had_child = t && (t->nodemap & bit);
    if (first == last) {
        if (had_entry) {
            datamap |= bit;
            entry = copy_of(entry_at(t, bit));
        } else if (had_child) {
            nodemap |= bit;
            child = const_cast<Trie*>(child_at(t, bit));
            retain(child);
        }
        return;
    }
    if (had_child) {
        nodemap |= bit;
        child = build(child_at(t, bit), first, last, shift + BITS);
        return;
    }
    if (had_entry) {
        const Entry& old = entry_at(t, bit);
        const bool replaced = std::any_of(first, last, [&](const Prepared& p) { return p.entry.id == old.id; });
        if (!replaced) {
            std::vector<Prepared> all(first, last);
            const Prepared kept{mix(old.id), copy_of(old)};
            all.insert(std::upper_bound(all.begin(), all.end(), kept,
                                        [](const Prepared& a, const Prepared& b) { return a.hash < b.hash; }),
                       kept);
            nodemap |= bit;
            child = build(nullptr, all.data(), all.data() + all.size(), shift + BITS);
            return;
        }
    }
    if (last - first == 1) {
        datamap |= bit;
        entry = first->entry;
        return;
    }
    nodemap |= bit;
    child = build(nullptr, first, last, shift + BITS);
}

// A new node holding what `t` (or nothing) holds plus the sorted, distinct
// items, all of which belong below this node.
Trie* build(const Trie* t, const Prepared* first, const Prepared* last, unsigned shift) {
    // Distinct identifiers have distinct hashes, so they part before the bits run out.
    TARNOLITE_CHECK(shift < 64);
    const Slots slots = slots_of(first, last, shift);
    std::array<NewEntry, 32> slot_entries;
    std::array<Trie*, 32> slot_children;
    std::uint32_t datamap = 0;
    std::uint32_t nodemap = 0;
    const std::uint32_t occupied = slots.used | (t ? t->datamap | t->nodemap : 0);
    for (std::uint32_t rest = occupied; rest != 0; rest &= rest - 1) {
        const unsigned i = static_cast<unsigned>(std::countr_zero(rest));
        const bool mine = slots.used & (1u << i);
        fill_slot(t, 1u << i, mine ? slots.first[i] : nullptr, mine ? slots.last[i] : nullptr, shift, datamap, nodemap,
                  slot_entries[i], slot_children[i]);
    }
    Trie* n = allocate(datamap, nodemap);
    Entry* out_entries = entries(n);
    Trie** out_children = children(n);
    for (std::uint32_t rest = datamap | nodemap; rest != 0; rest &= rest - 1) {
        const unsigned i = static_cast<unsigned>(std::countr_zero(rest));
        if (datamap & (1u << i)) construct(out_entries++, slot_entries[i]);
        if (nodemap & (1u << i)) *out_children++ = slot_children[i];
    }
    return n;
}

// A new node holding what `t` holds without the given hashes (sorted, all
// present below it); null when nothing is left. A child left with one entry
// folds back into its parent.
Trie* strip(const Trie* t, const std::uint64_t* first, const std::uint64_t* last, unsigned shift) {
    std::array<const std::uint64_t*, 32> run_first{};
    std::array<const std::uint64_t*, 32> run_last{};
    while (first != last) {
        const std::uint64_t slot = slot_of(*first, shift);
        const std::uint64_t* end = first;
        while (end != last && slot_of(*end, shift) == slot) ++end;
        run_first[slot] = first;
        run_last[slot] = end;
        first = end;
    }
    std::array<NewEntry, 32> slot_entries;
    std::array<Trie*, 32> slot_children;
    std::uint32_t datamap = 0;
    std::uint32_t nodemap = 0;
    for (std::uint32_t rest = t->datamap | t->nodemap; rest != 0; rest &= rest - 1) {
        const unsigned i = static_cast<unsigned>(std::countr_zero(rest));
        const std::uint32_t bit = 1u << i;
        const bool touched = run_first[i] != run_last[i];
        if (t->datamap & bit) {
            if (!touched) {
                datamap |= bit;
                slot_entries[i] = copy_of(entry_at(t, bit));
            }
            continue;
        }
        const Trie* below = child_at(t, bit);
        if (!touched) {
            nodemap |= bit;
            slot_children[i] = const_cast<Trie*>(below);
            retain(slot_children[i]);
            continue;
        }
        Trie* kept = strip(below, run_first[i], run_last[i], shift + BITS);
        if (!kept) continue;
        if (kept->nodemap == 0 && std::popcount(kept->datamap) == 1) {
            datamap |= bit;
            slot_entries[i] = copy_of(entries(kept)[0]);
            release(kept);
            continue;
        }
        nodemap |= bit;
        slot_children[i] = kept;
    }
    if (datamap == 0 && nodemap == 0) return nullptr;
    Trie* n = allocate(datamap, nodemap);
    Entry* out_entries = entries(n);
    Trie** out_children = children(n);
    for (std::uint32_t rest = datamap | nodemap; rest != 0; rest &= rest - 1) {
        const unsigned i = static_cast<unsigned>(std::countr_zero(rest));
        if (datamap & (1u << i)) construct(out_entries++, slot_entries[i]);
        if (nodemap & (1u << i)) *out_children++ = slot_children[i];
    }
    return n;
}

void visit_all(const Trie* t, const std::function<void(const Entry&)>& visit) {
    if (!t) return;
    const Entry* e = entries(t);
    for (int i = 0, n = std::popcount(t->datamap); i < n; ++i) visit(e[i]);
    Trie* const* kids = children(t);
    for (int i = 0, n = std::popcount(t->nodemap); i < n; ++i) visit_all(kids[i], visit);
}

}  // namespace

IdMap::IdMap(const IdMap& other) : m_root(other.m_root), m_size(other.m_size) { retain(m_root); }

IdMap::IdMap(IdMap&& other) noexcept : m_root(other.m_root), m_size(other.m_size) {
    other.m_root = nullptr;
    other.m_size = 0;
}

IdMap& IdMap::operator=(const IdMap& other) {
    retain(other.m_root);
    release(m_root);
    m_root = other.m_root;
    m_size = other.m_size;
    return *this;
}

IdMap& IdMap::operator=(IdMap&& other) noexcept {
    if (this != &other) {
        release(m_root);
        m_root = other.m_root;
        m_size = other.m_size;
        other.m_root = nullptr;
        other.m_size = 0;
    }
    return *this;
}

IdMap::~IdMap() { release(m_root); }

const IdMap::Entry* IdMap::find(std::uint64_t id) const {
    const std::uint64_t hash = mix(id);
    const Trie* t = m_root;
    for (unsigned shift = 0; t; shift += BITS) {
        const std::uint32_t bit = slot_bit(hash, shift);
        if (t->datamap & bit) {
            const Entry& e = entry_at(t, bit);
            return e.id == id ? &e : nullptr;
        }
        if (!(t->nodemap & bit)) return nullptr;
        t = child_at(t, bit);
    }
    return nullptr;
}

bool IdMap::set(std::uint64_t id, std::uint64_t parent, bool top, std::uint32_t hint) {
    const Entry* current = find(id);
    if (current && current->top == top && (top || current->parent == parent)) {
        current->hint.store(hint, std::memory_order_relaxed);
        return false;
    }
    set_in(m_root, mix(id), 0, NewEntry{id, top ? 0 : parent, top, hint});
    if (!current) ++m_size;
    return true;
}

bool IdMap::erase(std::uint64_t id) {
    if (!find(id)) return false;
    erase_in(m_root, mix(id), 0);
    --m_size;
    return true;
}

void IdMap::set_all(std::vector<Item> items) {
    if (items.empty()) return;
    // Sorted by hash, then by position: of equal identifiers (equal hashes)
    // the first given comes first and the rest go.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> order;
    order.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) order.emplace_back(mix(items[i].id), static_cast<std::uint32_t>(i));
    std::sort(order.begin(), order.end());
    std::vector<Prepared> prepared;
    prepared.reserve(items.size());
    std::size_t fresh = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (k > 0 && order[k].first == order[k - 1].first) continue;
        const Item& item = items[order[k].second];
        prepared.push_back({order[k].first, NewEntry{item.id, item.top ? 0 : item.parent, item.top, item.hint}});
        if (!m_root || !find(item.id)) ++fresh;
    }
    Trie* root = build(m_root, prepared.data(), prepared.data() + prepared.size(), 0);
    release(m_root);
    m_root = root;
    m_size += fresh;
}

void IdMap::erase_all(std::vector<std::uint64_t> ids) {
    std::vector<std::uint64_t> hashes;
    hashes.reserve(ids.size());
    for (std::uint64_t id : ids) {
        if (find(id)) hashes.push_back(mix(id));
    }
    if (hashes.empty()) return;
    std::sort(hashes.begin(), hashes.end());
    hashes.erase(std::unique(hashes.begin(), hashes.end()), hashes.end());
    Trie* root = strip(m_root, hashes.data(), hashes.data() + hashes.size(), 0);
    release(m_root);
    m_root = root;
    m_size -= hashes.size();
}

void IdMap::for_each(const std::function<void(const Entry&)>& visit) const { visit_all(m_root, visit); }

}  // namespace tarnolite_doc::detail
