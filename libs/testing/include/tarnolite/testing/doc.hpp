// Node trees and documents for tests in a line each: a node made shareable,
// paths, groups, compound paths and layers by id, and a document read from
// its native JSON text.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tarnolite/doc/doc_json.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/node.hpp"
#include "tarnolite/geom/shapes.hpp"
#include "tarnolite/json/error.hpp"

namespace tarnolite_testing {

using tarnolite_doc::Document;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeId;
using tarnolite_doc::node::NodeKind;
using tarnolite_doc::node::NodePtr;

inline NodePtr share(Node n) { return std::make_shared<const Node>(std::move(n)); }

// An axis-aligned rectangle path.
inline Node rect_path(std::uint64_t id, double x0, double y0, double x1, double y1,
                      tarnolite_doc::appearance::Appearance look = {}) {
    return Node::path(NodeId{id}, tarnolite_geom::shapes::rectangle({x0, y0, x1, y1}), std::move(look));
}

inline Node group(std::uint64_t id, std::vector<NodePtr> children, bool clip = false) {
    Node n;
    n.id = NodeId{id};
    NodeKind::Group g;
    g.children = std::move(children);
    g.clip = clip;
    n.kind.value = std::move(g);
    return n;
}

inline Node compound(std::uint64_t id, std::vector<NodePtr> children) {
    Node n;
    n.id = NodeId{id};
    NodeKind::Compound c;
    c.children = std::move(children);
    n.kind.value = std::move(c);
    return n;
}

inline Node layer(std::uint64_t id, std::vector<NodePtr> children, std::string name = "Layer") {
    Node n = Node::layer(NodeId{id}, std::move(name), tarnolite_doc::node::LayerColor::preset(0));
    n.kind.get_if<NodeKind::Layer>()->children = std::move(children);
    return n;
}

// The document a native JSON text holds. A text that does not read fails the
// test that uses it, with the reader's message.
inline Document doc_from_json(std::string_view text) {
    auto doc = tarnolite_doc::read_document_text(text);
    if (!doc) throw std::runtime_error("doc_from_json: " + doc.error().message());
    return std::move(*doc);
}

}  // namespace tarnolite_testing
