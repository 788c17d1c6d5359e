// A map from the address of a shared object (a node, a path) to an entry,
// for the caches the walk consults for every node of every frame. Entries are
// kept densely in the order they were made, behind an open-addressing index
// (linear probing, a power-of-two table at most half full); a look-up first
// tries the entry after the last one found, which is what a walk repeating
// the previous frame's order asks for. No allocation on hits.
//
// Entries live in fixed blocks: references to them stay valid while others
// are added, until `erase_if` or `clear`. Private to the library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace tarnolite_render {

template <class Entry>
class NodeTable {
public:
    std::size_t size() const { return m_keys.size(); }
    bool empty() const { return m_keys.empty(); }

    Entry* find(const void* key) {
        if (m_keys.empty() || key == nullptr) return nullptr;
        // A walk asks for the same keys in the same order frame after frame,
        // and entries are stored in the order they were made: the entry after
        // the last one found (or that one again) is nearly always the answer.
        for (std::size_t i = m_hint; i < m_hint + 2 && i < m_keys.size(); ++i) {
            if (m_keys[i] == key) {
                m_hint = i;
                return &at(i);
            }
        }
        for (std::size_t i = slot_of(key);; i = (i + 1) & m_mask) {
            if (m_slots[i].key == key) {
                m_hint = m_slots[i].index;
                return &at(m_hint);
            }
            if (m_slots[i].key == nullptr) return nullptr;
        }
    }

    // The entry made `k` places after the one last found, if any: what a walk
    // repeating the previous frame's order will ask for `k` steps later.
    const Entry* ahead(std::size_t k) const {
        return m_hint + k < m_keys.size() ? &at(m_hint + k) : nullptr;
    }

    // The entry for `key` (not null), made with `Entry{}` when missing.
    Entry& operator[](const void* key) {
        if (Entry* e = find(key)) return *e;
        return add(key, Entry{});
    }

    // Removes the entries for which `drop(entry)` holds.
    template <class Drop>
    void erase_if(Drop drop) {
        // Nothing to drop (the usual case): nothing to rebuild.
        bool any = false;
        for (std::size_t i = 0; i < m_keys.size() && !any; ++i) any = drop(std::as_const(at(i)));
        if (!any) return;
        std::vector<const void*> keys = std::move(m_keys);
        std::vector<std::unique_ptr<Entry[]>> blocks = std::move(m_blocks);
        clear();
        // The survivors keep the order they were made in.
        for (std::size_t i = 0; i < keys.size(); ++i) {
            Entry& e = blocks[i / BLOCK][i % BLOCK];
            if (!drop(e)) add(keys[i], std::move(e));
        }
    }

    void clear() {
        m_slots.clear();
        m_keys.clear();
        m_blocks.clear();
        m_mask = 0;
        m_hint = 0;
    }

private:
    static constexpr std::size_t BLOCK = 512;

    Entry& at(std::size_t i) { return m_blocks[i / BLOCK][i % BLOCK]; }
    const Entry& at(std::size_t i) const { return m_blocks[i / BLOCK][i % BLOCK]; }

    Entry& add(const void* key, Entry entry) {
        const std::size_t n = m_keys.size();
        if ((n + 1) * 2 > m_slots.size()) rehash(n + 1);
        if (n == m_blocks.size() * BLOCK) m_blocks.push_back(std::make_unique<Entry[]>(BLOCK));
        place(key, static_cast<std::uint32_t>(n));
        m_keys.push_back(key);
        m_hint = n;
        Entry& slot = at(n);
        slot = std::move(entry);
        return slot;
    }

    struct Slot {
        const void* key = nullptr;
        std::uint32_t index = 0;
    };

    // The pointer's bits mixed so that neighbouring allocations spread.
    std::size_t slot_of(const void* key) const {
        std::uint64_t h = reinterpret_cast<std::uintptr_t>(key) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
        return static_cast<std::size_t>(h) & m_mask;
    }

    void place(const void* key, std::uint32_t index) {
        std::size_t i = slot_of(key);
        while (m_slots[i].key != nullptr) i = (i + 1) & m_mask;
        m_slots[i] = Slot{key, index};
    }

    // Room for `n` entries with the table at most half full.
    void rehash(std::size_t n) {
        std::size_t capacity = 16;
        while (capacity < n * 2) capacity *= 2;
        if (capacity <= m_slots.size()) return;
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(capacity, Slot{});
        m_mask = capacity - 1;
        for (const Slot& slot : old)
            if (slot.key != nullptr) place(slot.key, slot.index);
    }

    std::vector<Slot> m_slots;
    // Keys and entries in the order they were made.
    std::vector<const void*> m_keys;
    std::vector<std::unique_ptr<Entry[]>> m_blocks;
    std::size_t m_mask = 0;
    std::size_t m_hint = 0;
};

}  // namespace tarnolite_render
