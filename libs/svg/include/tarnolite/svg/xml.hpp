// The XML tree that SVG import reads: one flat array of nodes in document
// order, parsed once by expat, with the byte range of every element and of
// every attribute in the source text (the pre-pass rewrites the markup at
// those places).
//
// Names are split into a namespace URI and a local name. Attribute values and
// text are the parser's (entities and character references resolved); where
// a value equals its raw source text it is a view into the source, otherwise
// a view into the tree's own storage. Namespace declarations are not
// attributes. Nothing outside the text is ever read: external entities and
// external DTD subsets are not fetched, and the parser's guard against
// entity amplification stays on.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tarnolite/svg/svg_error.hpp"

namespace tarnolite_svg::xml {

inline constexpr std::string_view SVG_NS = "http://www.w3.org/2000/svg";
inline constexpr std::string_view XLINK_NS = "http://www.w3.org/1999/xlink";
inline constexpr std::string_view XML_NS = "http://www.w3.org/XML/1998/namespace";
inline constexpr std::string_view INKSCAPE_NS = "http://www.inkscape.org/namespaces/inkscape";
// The namespace in which Affinity writes its own element ids.
inline constexpr std::string_view AFFINITY_NS = "http://www.serif.com/";

using NodeId = std::uint32_t;
inline constexpr NodeId NO_NODE = 0xFFFFFFFFu;
// A byte offset that is not known (an element that came from an entity's
// replacement text has no place of its own in the source).
inline constexpr std::uint32_t NO_POS = 0xFFFFFFFFu;

enum class NodeKind : std::uint8_t { Root, Element, Text, Comment, Instruction };

struct Attr {
    std::string_view ns;
    std::string_view local;
    std::string_view value;
    // From the first byte of the qualified name to just past the closing
    // quote; NO_POS when unknown.
    std::uint32_t start = NO_POS;
    std::uint32_t end = NO_POS;
    // Length of the qualified name, and of the "=" with the blanks around it.
    std::uint32_t qname_len = 0;
    std::uint32_t sep_len = 0;
};

struct Node {
    NodeKind kind = NodeKind::Root;
    NodeId parent = NO_NODE;
    NodeId first_child = NO_NODE;
    NodeId last_child = NO_NODE;
    NodeId next_sibling = NO_NODE;
    // Elements: the name and the attributes attrs[attr_begin, attr_begin + attr_count).
    std::string_view ns;
    std::string_view local;
    std::uint32_t attr_begin = 0;
    std::uint32_t attr_count = 0;
    // Text, comments and processing-instruction data.
    std::string_view text;
    // Elements: from the "<" of the start tag to just past the end tag.
    std::uint32_t start = NO_POS;
    std::uint32_t end = NO_POS;
};

struct ParseOptions {
    // Elements nested deeper fail the parse.
    std::uint32_t max_depth = 1024;
};

class Document {
public:
    Document();
    ~Document();
    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // The text must outlive the document: values are views into it.
    [[nodiscard]] static SvgResult<Document> parse(std::string_view text, const ParseOptions& options = {});

    std::string_view source() const { return m_source; }
    std::size_t size() const { return m_nodes.size(); }
    const Node& node(NodeId id) const { return m_nodes[id]; }
    // Node 0 is the root; its first element child is the root element.
    NodeId root_element() const;

    std::span<const Attr> attrs(NodeId id) const {
        const Node& n = m_nodes[id];
        return {m_attrs.data() + n.attr_begin, n.attr_count};
    }
    // The first attribute with this local name, whatever its namespace.
    const Attr* attr(NodeId id, std::string_view local) const;
    // The first attribute with this local name and namespace ("" for none).
    const Attr* attr_ns(NodeId id, std::string_view ns, std::string_view local) const;

    bool is_element(NodeId id) const { return id != NO_NODE && m_nodes[id].kind == NodeKind::Element; }
    bool is_svg(NodeId id, std::string_view local) const {
        const Node& n = m_nodes[id];
        return n.kind == NodeKind::Element && n.local == local && n.ns == SVG_NS;
    }
    // The parent element, or NO_NODE at the root element.
    NodeId parent_element(NodeId id) const;
    // Element children in order.
    NodeId first_element_child(NodeId id) const;
    NodeId next_element_sibling(NodeId id) const;

private:
    struct Storage;
    std::string_view m_source;
    std::vector<Node> m_nodes;
    std::vector<Attr> m_attrs;
    std::unique_ptr<Storage> m_storage;

    friend struct Builder;
};

}  // namespace tarnolite_svg::xml
