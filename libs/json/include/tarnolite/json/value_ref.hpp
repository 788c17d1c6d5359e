// A cursor on one JSON value, read the same way whatever holds it.
//
// A `ValueRef` points either at a node of a parsed text `Tree` or at an
// in-memory nlohmann value, so every typed reader is written once for both.
// It is two words and a few flags: copy it freely; it never owns, so the tree
// or value it points into must outlive it.
//
// The two sources differ in what they can know: a tree keeps repeated keys
// (members() yields every occurrence, in text order) and positions (errors
// made through a ValueRef of a tree carry line and column); an in-memory value
// has one member per key, in byte order of the keys, and no position.
//
// A ValueRef may also be "buffered": it then stands for content that an
// enclosing record collected whole before reading it, because that record is
// tagged by one of its own members (see read_tagged in reader.hpp). A few
// rules of the readers differ there (a variant tag may be given by number, a
// unit variant's value may be an empty object). The body of a tagged record
// is a ValueRef that also hides the tag: the tag member of an object, or the
// first element of an array.
#pragma once

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/json/error.hpp"
#include "tarnolite/json/tree.hpp"

namespace tarnolite_json {

class ValueRef;

namespace detail {
// Out-of-line access to nlohmann values (the full header stays out of here).
Kind json_kind(const nlohmann::json* v);
bool json_bool(const nlohmann::json* v);
std::uint64_t json_unsigned(const nlohmann::json* v);
std::int64_t json_negative(const nlohmann::json* v);
double json_float(const nlohmann::json* v);
std::string_view json_string(const nlohmann::json* v);
std::size_t json_size(const nlohmann::json* v);
const nlohmann::json* json_element(const nlohmann::json* v, std::size_t i);
// Object members by an opaque iterator handle.
std::uintptr_t json_members_begin(const nlohmann::json* v);
std::uintptr_t json_members_end(const nlohmann::json* v);
std::uintptr_t json_members_next(std::uintptr_t it);
std::string_view json_member_key(std::uintptr_t it);
const nlohmann::json* json_member_value(std::uintptr_t it);

// Key comparison for the readers: keys are a few bytes long, for which a
// plain loop beats a call to memcmp.
inline bool key_equals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}
}  // namespace detail

struct Member;
class ElementIterator;
class MemberIterator;
struct Elements;
struct Members;

class ValueRef {
public:
    ValueRef(const Tree& tree, std::uint32_t index)
        : m_source(&tree), m_place(index), m_flags(FROM_TREE) {}
    explicit ValueRef(const nlohmann::json& value) : m_source(&value) {}
    // Readers take ValueRefs by value, most of them built member by member
    // just before the call. As a trivially copyable 32-byte record it would
    // be passed in memory and reloaded in 16-byte pieces, each of which waits
    // out the failed forwarding of the narrower stores just made; a copy
    // constructor of its own makes it travel by address instead.
    ValueRef(const ValueRef& o) noexcept
        : m_source(o.m_source), m_place(o.m_place), m_skip_key(o.m_skip_key), m_flags(o.m_flags) {}
    ValueRef& operator=(const ValueRef& o) noexcept = default;

    // ---- type queries
    Kind kind() const { return from_tree() ? node().kind : detail::json_kind(json()); }
    bool is_null() const { return kind() == Kind::Null; }
    bool is_bool() const { return kind() == Kind::Bool; }
    bool is_string() const { return kind() == Kind::String; }
    bool is_array() const { return kind() == Kind::Array; }
    bool is_object() const { return kind() == Kind::Object; }
    bool is_number() const {
        const Kind k = kind();
        return k == Kind::Unsigned || k == Kind::Negative || k == Kind::Float;
    }

    // ---- scalars (each only for its kind)
    bool as_bool() const { return from_tree() ? (node().flags & 1) != 0 : detail::json_bool(json()); }
    std::uint64_t as_unsigned() const { return from_tree() ? node().payload : detail::json_unsigned(json()); }
    std::int64_t as_negative() const {
        return from_tree() ? static_cast<std::int64_t>(node().payload) : detail::json_negative(json());
    }
    double as_float() const {
        return from_tree() ? std::bit_cast<double>(node().payload) : detail::json_float(json());
    }
    std::string_view as_string() const {
        return from_tree() ? tree().string(node()) : detail::json_string(json());
    }
    // The number's text as written (text sources only; empty otherwise).
    std::string_view number_text() const;

    // ---- containers
    // Elements of an array or members of an object (a hidden tag excluded).
    std::size_t size() const;

    // Only for an array, respectively an object.
    Elements elements() const;
    Members members() const;
    // The first member with this key, if any (objects only).
    std::optional<ValueRef> find(std::string_view key) const;

    // ---- source
    bool from_tree() const { return (m_flags & FROM_TREE) != 0; }
    bool buffered() const { return (m_flags & BUFFERED) != 0; }
    // This value as content buffered by an enclosing record.
    ValueRef as_buffered() const {
        ValueRef v = *this;
        v.m_flags |= BUFFERED;
        return v;
    }
    // This object with every member named `key` hidden (the key text must
    // outlive the result). Only the latest key is hidden: the body of a
    // record tagged inside the body of another shows the outer tag again,
    // which record readers skip as an unknown key.
    ValueRef without_key(std::string_view key) const;
    // This array with its first (further) element hidden.
    ValueRef without_first() const;

    const Tree* tree_ptr() const { return from_tree() ? &tree() : nullptr; }
    std::uint32_t index() const { return static_cast<std::uint32_t>(m_place); }
    const nlohmann::json* json_ptr() const { return from_tree() ? nullptr : json(); }

    // Copies the value (hidden members left out) into an in-memory value.
    void to_json(nlohmann::json& out) const;

    // ---- errors placed at this value
    std::optional<Position> position() const;
    Error locate(Error e) const;
    Unexpected unexpected() const;
    Error invalid_type(std::string_view expected) const { return locate(Error::invalid_type(unexpected(), expected)); }
    Error invalid_value(std::string_view expected) const {
        return locate(Error::invalid_value(unexpected(), expected));
    }
    Error invalid_length(std::size_t length, std::string_view expected) const {
        return locate(Error::invalid_length(length, expected));
    }
    Error missing_field(std::string_view field) const { return locate(Error::missing_field(field)); }
    Error unknown_variant(std::string_view variant, std::span<const std::string_view> expected) const {
        return locate(Error::unknown_variant(variant, expected));
    }

private:
    friend struct Member;
    friend class ElementIterator;
    friend class MemberIterator;
    friend struct Elements;
    friend struct Members;
    static constexpr std::uint8_t FROM_TREE = 1;
    static constexpr std::uint8_t BUFFERED = 2;
    static constexpr std::uint8_t SKIP_KEY = 4;    // hide members named m_skip_key (length skip())
    static constexpr std::uint8_t SKIP_FIRST = 8;  // hide the first skip() elements

    ValueRef(const void* source, std::uint32_t index, std::uint8_t flags)
        : m_source(source), m_place(index), m_flags(flags) {}

    const Tree& tree() const { return *static_cast<const Tree*>(m_source); }
    const Tree::Node& node() const { return tree().node(index()); }
    std::uint32_t skip() const { return static_cast<std::uint32_t>(m_place >> 32); }
    void set_skip(std::uint32_t n) { m_place = index() | (std::uint64_t{n} << 32); }
    const nlohmann::json* json() const { return static_cast<const nlohmann::json*>(m_source); }
    bool hides(std::string_view key) const {
        return (m_flags & SKIP_KEY) != 0 && detail::key_equals(key, std::string_view(m_skip_key, skip()));
    }
    // Flags that children inherit.
    std::uint8_t child_flags() const { return m_flags & (FROM_TREE | BUFFERED); }

    const void* m_source = nullptr;
    // The node index (tree sources) low, the count of hidden elements or the
    // length of the hidden key high. One word, written and copied whole: two
    // halves written apart and then copied as one would stall as above.
    std::uint64_t m_place = 0;
    const char* m_skip_key = nullptr;
    std::uint8_t m_flags = 0;
};

struct Member {
    std::string_view key;
    ValueRef value;
    // `e` placed at this member's key (text sources).
    Error locate_key(Error e) const;
};

class ElementIterator {
public:
    ValueRef operator*() const {
        if (m_flags & ValueRef::FROM_TREE) return ValueRef(m_source, m_pos, m_flags);
        return ValueRef(detail::json_element(static_cast<const nlohmann::json*>(m_source), m_pos), 0, m_flags);
    }
    ElementIterator& operator++() {
        m_pos = (m_flags & ValueRef::FROM_TREE) ? static_cast<const Tree*>(m_source)->next(m_pos) : m_pos + 1;
        return *this;
    }
    bool operator==(const ElementIterator& o) const { return m_pos == o.m_pos; }

private:
    friend struct Elements;
    ElementIterator(const void* source, std::uint32_t pos, std::uint8_t flags)
        : m_source(source), m_pos(pos), m_flags(flags) {}
    const void* m_source;
    std::uint32_t m_pos;
    std::uint8_t m_flags;
};

class MemberIterator {
public:
    Member operator*() const {
        if (m_parent.from_tree()) {
            const Tree& t = m_parent.tree();
            return {t.string(t.node(m_pos)), ValueRef(&t, m_pos + 1, m_parent.child_flags())};
        }
        return {detail::json_member_key(m_it),
                ValueRef(detail::json_member_value(m_it), 0, m_parent.child_flags())};
    }
    MemberIterator& operator++() {
        advance();
        skip_hidden();
        return *this;
    }
    bool operator==(const MemberIterator& o) const { return m_pos == o.m_pos && m_it == o.m_it; }

private:
    friend struct Members;
    MemberIterator(ValueRef parent, std::uint32_t pos, std::uintptr_t it, std::uint32_t end_pos,
                   std::uintptr_t end_it)
        : m_parent(parent), m_pos(pos), m_it(it), m_end_pos(end_pos), m_end_it(end_it) {
        skip_hidden();
    }
    void advance() {
        if (m_parent.from_tree()) {
            m_pos = m_parent.tree().next(m_pos + 1);
        } else {
            m_it = detail::json_members_next(m_it);
        }
    }
    std::string_view current_key() const {
        if (m_parent.from_tree()) return m_parent.tree().string(m_parent.tree().node(m_pos));
        return detail::json_member_key(m_it);
    }
    void skip_hidden() {
        if ((m_parent.m_flags & ValueRef::SKIP_KEY) == 0) return;
        while (!(m_pos == m_end_pos && m_it == m_end_it) && m_parent.hides(current_key())) advance();
    }
    ValueRef m_parent;
    std::uint32_t m_pos;
    std::uintptr_t m_it;
    std::uint32_t m_end_pos;
    std::uintptr_t m_end_it;
};

struct Elements {
    ValueRef parent;
    ElementIterator begin() const;
    ElementIterator end() const;
};

struct Members {
    ValueRef parent;
    MemberIterator begin() const;
    MemberIterator end() const;
};

inline Elements ValueRef::elements() const { return {*this}; }
inline Members ValueRef::members() const { return {*this}; }

inline ElementIterator Elements::begin() const {
    if (parent.from_tree()) {
        const Tree& t = parent.tree();
        std::uint32_t first = parent.index() + 1;
        if ((parent.m_flags & ValueRef::SKIP_FIRST) != 0) {
            const std::uint32_t end = t.node(parent.index()).high();
            for (std::uint32_t i = 0; i < parent.skip() && first != end; ++i) first = t.next(first);
        }
        return {parent.m_source, first, parent.child_flags()};
    }
    std::uint32_t first = 0;
    if ((parent.m_flags & ValueRef::SKIP_FIRST) != 0) {
        first = static_cast<std::uint32_t>(std::min<std::size_t>(parent.skip(), detail::json_size(parent.json())));
    }
    return {parent.m_source, first, parent.child_flags()};
}

inline ElementIterator Elements::end() const {
    if (parent.from_tree()) return {parent.m_source, parent.node().high(), parent.child_flags()};
    return {parent.m_source, static_cast<std::uint32_t>(detail::json_size(parent.json())), parent.child_flags()};
}

inline MemberIterator Members::begin() const {
    if (parent.from_tree()) return {parent, parent.index() + 1, 0, parent.node().high(), 0};
    return {parent, 0, detail::json_members_begin(parent.json()), 0, detail::json_members_end(parent.json())};
}

inline MemberIterator Members::end() const {
    if (parent.from_tree()) return {parent, parent.node().high(), 0, parent.node().high(), 0};
    const std::uintptr_t e = detail::json_members_end(parent.json());
    return {parent, 0, e, 0, e};
}

}  // namespace tarnolite_json
