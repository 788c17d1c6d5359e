// A persistent map from node identifiers to where the node hangs in the tree:
// its parent's identifier (or the top-level list) and a hint at its index in
// that parent's child list.
//
// Persistent: a copy costs one reference-count increment and shares every
// part of the map; a change copies only the trie nodes on the way to the
// changed entry (a handful of small blocks, whatever the number of entries)
// and leaves every other copy as it was. Parts owned by one map alone are
// changed in place.
//
// Layout: a 32-way hash trie with bitmap-compressed nodes, entries kept
// inline in the node where their hash path ends. Identifiers are scrambled by
// a bijective mixer, so two identifiers never share a full hash and no
// collision lists are needed; the depth is about log32 of the entry count.
//
// The index hint is advisory: lookups that find a node elsewhere store the
// index they found, in place and atomically, even in parts shared with other
// maps (a wrong hint costs time, never a wrong answer).
//
// Reference counts are atomic, so maps sharing parts may be read and changed
// on different threads as long as each map value is used by one thread at a
// time.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace tarnolite_doc::detail {

class IdMap {
public:
    struct Entry {
        std::uint64_t id = 0;
        // Meaningless when `top` is set.
        std::uint64_t parent = 0;
        bool top = false;
        mutable std::atomic<std::uint32_t> hint{0};
    };

    IdMap() = default;
    IdMap(const IdMap& other);
    IdMap(IdMap&& other) noexcept;
    IdMap& operator=(const IdMap& other);
    IdMap& operator=(IdMap&& other) noexcept;
    ~IdMap();

    const Entry* find(std::uint64_t id) const;
    // Adds or replaces the entry; an entry with the same parent is left as it
    // is but for its hint. True when the parent changed or the entry is new.
    bool set(std::uint64_t id, std::uint64_t parent, bool top, std::uint32_t hint);
    // True when there was an entry.
    bool erase(std::uint64_t id);

    // Many changes at once, each trie node touched built once: the cost of a
    // large subtree arriving or leaving is a sort and one pass.
    struct Item {
        std::uint64_t id = 0;
        std::uint64_t parent = 0;
        bool top = false;
        std::uint32_t hint = 0;
    };
    // Adds or replaces every item; of items sharing an identifier the first
    // counts.
    void set_all(std::vector<Item> items);
    void erase_all(std::vector<std::uint64_t> ids);

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // Every entry, in no particular order.
    void for_each(const std::function<void(const Entry&)>& visit) const;

    struct Trie;

private:
    Trie* m_root = nullptr;
    std::size_t m_size = 0;
};

}  // namespace tarnolite_doc::detail
