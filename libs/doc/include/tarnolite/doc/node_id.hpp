// Node identifiers: unsigned 64-bit numbers, unique within one document and
// handed out by its `next_id` counter. They compare, order and hash as plain
// numbers and display as "#" followed by the decimal value.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <string>

namespace tarnolite_doc::node {

struct NodeId {
    std::uint64_t value = 0;

    constexpr NodeId() = default;
    constexpr explicit NodeId(std::uint64_t v) : value(v) {}

    constexpr auto operator<=>(const NodeId&) const = default;

    // "#42"
    std::string to_string() const;
};

}  // namespace tarnolite_doc::node

template <>
struct std::hash<tarnolite_doc::node::NodeId> {
    std::size_t operator()(tarnolite_doc::node::NodeId id) const noexcept { return std::hash<std::uint64_t>{}(id.value); }
};
