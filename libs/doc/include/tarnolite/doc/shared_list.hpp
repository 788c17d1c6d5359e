// Document-level lists that copies of a document hold in common until one of
// them changes its own: swatches, graphic styles, symbols, guides and the
// like, which most edits never touch.
//
//   SharedList<T>      - a std::vector<T> held by shared pointer
//   SharedMap<K, V>    - a std::map<K, V> held by shared pointer
//
// Both behave as values: a copy costs one reference count, equality compares
// the elements (never the pointers), and every way of changing the list
// (non-const element access and iteration, push_back, insert, erase,
// assignment, `mut()`) first gives this holder a list of its own when another
// holder shares it. Reading through a const reference never copies; reading
// through a non-const one may copy once, like any first change.
//
// References and iterators obtained for change stay valid until the holder is
// next copied or assigned; after a copy, change through the holder again.
// Iterators from the const interface may be handed back to `insert` and
// `erase`, which find the same position in the holder's own list.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "tarnolite/base/sole_holder.hpp"

namespace tarnolite_doc {

template <class T>
class SharedList {
public:
    using vector_type = std::vector<T>;
    using value_type = T;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = T&;
    using const_reference = const T&;
    using iterator = typename vector_type::iterator;
    using const_iterator = typename vector_type::const_iterator;
    using reverse_iterator = typename vector_type::reverse_iterator;
    using const_reverse_iterator = typename vector_type::const_reverse_iterator;

    SharedList() = default;
    SharedList(vector_type items)  // NOLINT: a list converts implicitly
        : m_items(items.empty() ? nullptr : std::make_shared<vector_type>(std::move(items))) {}
    SharedList(std::initializer_list<T> items)
        : m_items(items.size() == 0 ? nullptr : std::make_shared<vector_type>(items)) {}

    SharedList& operator=(vector_type items) {
        assign_vector(std::move(items));
        return *this;
    }
    SharedList& operator=(std::initializer_list<T> items) {
        m_items = items.size() == 0 ? nullptr : std::make_shared<vector_type>(items);
        return *this;
    }

    // ---- reading

    const vector_type& get() const { return m_items ? *m_items : EMPTY; }
    operator const vector_type&() const { return get(); }  // NOLINT: reads as the vector it holds

    size_type size() const { return get().size(); }
    bool empty() const { return get().empty(); }
    const_iterator begin() const { return get().begin(); }
    const_iterator end() const { return get().end(); }
    const_iterator cbegin() const { return get().cbegin(); }
    const_iterator cend() const { return get().cend(); }
    const_reverse_iterator rbegin() const { return get().rbegin(); }
    const_reverse_iterator rend() const { return get().rend(); }
    const T& operator[](size_type i) const { return get()[i]; }
    const T& at(size_type i) const { return get().at(i); }
    const T& front() const { return get().front(); }
    const T& back() const { return get().back(); }
    const T* data() const { return get().data(); }

    // ---- changing (each first makes the list this holder's own)

    vector_type& mut() {
        if (!m_items) {
            m_items = std::make_shared<vector_type>();
        } else if (!tarnolite_base::sole_holder(m_items)) {
            m_items = std::make_shared<vector_type>(*m_items);
        }
        return *m_items;
    }

    iterator begin() { return mut().begin(); }
    iterator end() { return mut().end(); }
    reverse_iterator rbegin() { return mut().rbegin(); }
    reverse_iterator rend() { return mut().rend(); }
    T& operator[](size_type i) { return mut()[i]; }
    T& at(size_type i) { return mut().at(i); }
    T& front() { return mut().front(); }
    T& back() { return mut().back(); }
    T* data() { return mut().data(); }

    void push_back(const T& item) { mut().push_back(item); }
    void push_back(T&& item) { mut().push_back(std::move(item)); }
    template <class... Args>
    T& emplace_back(Args&&... args) {
        return mut().emplace_back(std::forward<Args>(args)...);
    }
    void pop_back() { mut().pop_back(); }
    iterator insert(const_iterator pos, const T& item) {
        const auto at = offset(pos);
        auto& items = mut();
        return items.insert(items.begin() + at, item);
    }
    iterator insert(const_iterator pos, T&& item) {
        const auto at = offset(pos);
        auto& items = mut();
        return items.insert(items.begin() + at, std::move(item));
    }
    template <class It>
    iterator insert(const_iterator pos, It first, It last) {
        const auto at = offset(pos);
        auto& items = mut();
        return items.insert(items.begin() + at, first, last);
    }
    iterator erase(const_iterator pos) {
        const auto at = offset(pos);
        auto& items = mut();
        return items.erase(items.begin() + at);
    }
    iterator erase(const_iterator first, const_iterator last) {
        const auto from = offset(first);
        const auto to = offset(last);
        auto& items = mut();
        return items.erase(items.begin() + from, items.begin() + to);
    }
    void clear() { m_items.reset(); }
    void resize(size_type n) { mut().resize(n); }
    void reserve(size_type n) { mut().reserve(n); }

    // Whether both holders share one list (for tests and measurements).
    bool shares_with(const SharedList& other) const { return m_items == other.m_items; }

    friend bool operator==(const SharedList& a, const SharedList& b) { return a.get() == b.get(); }
    friend bool operator==(const SharedList& a, const vector_type& b) { return a.get() == b; }

private:
    inline static const vector_type EMPTY{};

    void assign_vector(vector_type items) {
        if (items.empty()) {
            m_items.reset();
        } else {
            m_items = std::make_shared<vector_type>(std::move(items));
        }
    }
    // Positions count from the start of whichever list the iterator came from:
    // the shared one (const interface) or this holder's own (after a change),
    // and both hold the same elements at that moment.
    difference_type offset(const_iterator pos) const { return pos - get().cbegin(); }

    // Null while empty, so an empty list costs nothing to make or copy.
    std::shared_ptr<vector_type> m_items;
};

template <class K, class V>
class SharedMap {
public:
    using map_type = std::map<K, V>;
    using key_type = K;
    using mapped_type = V;
    using value_type = typename map_type::value_type;
    using size_type = std::size_t;
    using iterator = typename map_type::iterator;
    using const_iterator = typename map_type::const_iterator;

    SharedMap() = default;
    SharedMap(map_type items)  // NOLINT: a map converts implicitly
        : m_items(items.empty() ? nullptr : std::make_shared<map_type>(std::move(items))) {}
    SharedMap(std::initializer_list<value_type> items)
        : m_items(items.size() == 0 ? nullptr : std::make_shared<map_type>(items)) {}

    SharedMap& operator=(map_type items) {
        assign_map(std::move(items));
        return *this;
    }
    SharedMap& operator=(std::initializer_list<value_type> items) {
        m_items = items.size() == 0 ? nullptr : std::make_shared<map_type>(items);
        return *this;
    }

    // ---- reading

    const map_type& get() const { return m_items ? *m_items : EMPTY; }
    operator const map_type&() const { return get(); }  // NOLINT: reads as the map it holds

    size_type size() const { return get().size(); }
    bool empty() const { return get().empty(); }
    const_iterator begin() const { return get().begin(); }
    const_iterator end() const { return get().end(); }
    const_iterator cbegin() const { return get().cbegin(); }
    const_iterator cend() const { return get().cend(); }
    const_iterator find(const K& key) const { return get().find(key); }
    bool contains(const K& key) const { return get().contains(key); }
    size_type count(const K& key) const { return get().count(key); }
    const V& at(const K& key) const { return get().at(key); }

    // ---- changing (each first makes the map this holder's own)

    map_type& mut() {
        if (!m_items) {
            m_items = std::make_shared<map_type>();
        } else if (!tarnolite_base::sole_holder(m_items)) {
            m_items = std::make_shared<map_type>(*m_items);
        }
        return *m_items;
    }

    iterator begin() { return mut().begin(); }
    iterator end() { return mut().end(); }
    iterator find(const K& key) { return mut().find(key); }
    V& at(const K& key) { return mut().at(key); }
    V& operator[](const K& key) { return mut()[key]; }
    V& operator[](K&& key) { return mut()[std::move(key)]; }
    template <class... Args>
    std::pair<iterator, bool> emplace(Args&&... args) {
        return mut().emplace(std::forward<Args>(args)...);
    }
    template <class... Args>
    std::pair<iterator, bool> try_emplace(const K& key, Args&&... args) {
        return mut().try_emplace(key, std::forward<Args>(args)...);
    }
    template <class M>
    std::pair<iterator, bool> insert_or_assign(const K& key, M&& value) {
        return mut().insert_or_assign(key, std::forward<M>(value));
    }
    std::pair<iterator, bool> insert(const value_type& item) { return mut().insert(item); }
    size_type erase(const K& key) { return contains(key) ? mut().erase(key) : 0; }
    // The position is found again by key in this holder's own map.
    iterator erase(const_iterator pos) {
        const K key = pos->first;
        auto& items = mut();
        return items.erase(items.find(key));
    }
    void clear() { m_items.reset(); }

    bool shares_with(const SharedMap& other) const { return m_items == other.m_items; }

    friend bool operator==(const SharedMap& a, const SharedMap& b) { return a.get() == b.get(); }
    friend bool operator==(const SharedMap& a, const map_type& b) { return a.get() == b; }

private:
    inline static const map_type EMPTY{};

    void assign_map(map_type items) {
        if (items.empty()) {
            m_items.reset();
        } else {
            m_items = std::make_shared<map_type>(std::move(items));
        }
    }

    std::shared_ptr<map_type> m_items;
};

}  // namespace tarnolite_doc
