// A list of at most N values stored in place: the results of the curve
// routines (roots, extrema, intersections) have small fixed upper bounds, and
// returning them this way keeps the hot paths free of allocation.
#pragma once

#include <array>
#include <cstddef>

#include "tarnolite/base/internal_error.hpp"

namespace tarnolite_geom {

template <class T, std::size_t N>
class InlineVec {
public:
    constexpr InlineVec() = default;

    // Appends a value; the capacity is a bound the caller's mathematics
    // guarantees, so exceeding it is a bug.
    constexpr void push_back(const T& value) {
        TARNOLITE_CHECK(m_size < N);
        m_items[m_size++] = value;
    }
    constexpr void clear() { m_size = 0; }

    constexpr std::size_t size() const { return m_size; }
    constexpr bool empty() const { return m_size == 0; }
    static constexpr std::size_t capacity() { return N; }
    constexpr const T& operator[](std::size_t i) const { return m_items[i]; }
    constexpr T& operator[](std::size_t i) { return m_items[i]; }
    constexpr const T* begin() const { return m_items.data(); }
    constexpr const T* end() const { return m_items.data() + m_size; }
    constexpr T* begin() { return m_items.data(); }
    constexpr T* end() { return m_items.data() + m_size; }

private:
    std::array<T, N> m_items{};
    std::size_t m_size = 0;
};

}  // namespace tarnolite_geom
