// The order-preserving tree of a JSON text.
//
// `Tree::parse` reads a whole text into a flat array of nodes in document
// order (a value before its children, an object's members as key node then
// value node) without a heap allocation per node. It keeps what an in-memory
// value loses: member order, repeated keys (so a reader can refuse them), each
// number's kind and text, and every value's byte offset, from which an error
// finds its line and column only when one is reported. A string without
// escapes is a view into the text; escaped strings are decoded into one arena.
//
// The tree views the text: keep the text alive and unchanged while the tree or
// any ValueRef into it is in use, or let the tree own it (parse_owned). A
// tree may be moved, but ValueRefs into it then point at the old place.
// Read it through `root()` (value_ref.hpp).
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tarnolite/json/error.hpp"
#include "tarnolite/json/parse.hpp"

namespace tarnolite_json {

class ValueRef;

// What a JSON value is. A non-negative integer is Unsigned, a negative one
// that fits 64 bits Negative; every other number is Float.
enum class Kind : std::uint8_t { Null, Bool, Unsigned, Negative, Float, String, Array, Object };

class Tree {
public:
    struct Node {
        Kind kind = Kind::Null;
        std::uint8_t flags = 0;       // ARENA for strings, 1 for a true Bool
        std::uint16_t reserved = 0;
        std::uint32_t offset = 0;     // byte offset of the value's first byte
        // Containers: count (elements or members) low, index past the last
        // descendant high. Strings: position low, length high. Numbers: the
        // value's bits.
        std::uint64_t payload = 0;

        std::uint32_t low() const { return static_cast<std::uint32_t>(payload); }
        std::uint32_t high() const { return static_cast<std::uint32_t>(payload >> 32); }
    };
    static constexpr std::uint8_t ARENA = 1;  // string bytes live in the arena

    [[nodiscard]] static Result<Tree> parse(std::string_view text, ParseOptions options = {});
    // A temporary string would leave the tree viewing freed memory.
    static Result<Tree> parse(std::string&& text, ParseOptions options = {}) = delete;
    [[nodiscard]] static Result<Tree> parse(const char* text, ParseOptions options = {}) {
        return parse(std::string_view(text), options);
    }
    // The tree keeps the text itself.
    [[nodiscard]] static Result<Tree> parse_owned(std::string text, ParseOptions options = {});

    ValueRef root() const;
    std::string_view text() const { return m_text; }
    std::size_t node_count() const { return m_nodes.size(); }

    const Node& node(std::uint32_t index) const { return m_nodes[index]; }
    // Index of the node after `index` and all of its descendants.
    std::uint32_t next(std::uint32_t index) const {
        const Node& n = m_nodes[index];
        return n.kind == Kind::Array || n.kind == Kind::Object ? n.high() : index + 1;
    }
    std::string_view string(const Node& n) const {
        const char* base = (n.flags & ARENA) != 0 ? m_arena.data() : m_text.data();
        return {base + n.low(), n.high()};
    }
    // The number's text as written.
    std::string_view number_text(const Node& n) const;
    // Line and column of the node's first byte.
    Position position(std::uint32_t index) const;

private:
    friend struct TreeBuilder;
    Tree() = default;  // only parse makes trees: a tree always has a root

    std::string_view m_text;
    std::unique_ptr<const std::string> m_owned_text;  // when the tree owns its text
    std::vector<Node> m_nodes;
    std::string m_arena;
};

}  // namespace tarnolite_json
