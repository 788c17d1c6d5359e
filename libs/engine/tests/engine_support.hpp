// Small builders for engine tests: documents from a few rectangles, and
// sessions holding them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/node.hpp"
#include "tarnolite/engine/session.hpp"
#include "tarnolite/geom/path_data.hpp"
#include "tarnolite/geom/shapes.hpp"
#include "tarnolite/testing/doc.hpp"

namespace tarnolite_engine::testing {

using json = nlohmann::json;
using tarnolite_doc::Document;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeId;
using tarnolite_doc::node::NodeKind;
using tarnolite_doc::node::NodePtr;

using tarnolite_testing::compound;
using tarnolite_testing::share;

inline Node rect(std::uint64_t id, double x0, double y0, double x1, double y1) {
    return tarnolite_testing::rect_path(id, x0, y0, x1, y1);
}

inline Node group(std::uint64_t id, std::vector<NodePtr> children) { return tarnolite_testing::group(id, std::move(children)); }

inline Node layer(std::uint64_t id, std::vector<NodePtr> children, bool visible = true, bool locked = false) {
    Node n = tarnolite_testing::layer(id, std::move(children), "Layer " + std::to_string(id));
    n.visible = visible;
    n.locked = locked;
    return n;
}

// A 612 x 792 document whose layers are replaced by `layers`.
inline Document document_with(std::vector<NodePtr> layers) {
    Document doc = Document::create(612.0, 792.0);
    doc.layers = std::move(layers);
    doc.fix_next_id();
    return doc;
}

// One layer (id 1) holding rectangles 2, 3 and 4 side by side.
inline Document three_rects() {
    return document_with({share(layer(1, {share(rect(2, 0, 0, 10, 10)), share(rect(3, 20, 0, 30, 10)),
                                          share(rect(4, 40, 0, 50, 10))}))});
}

// The left edge of an object's geometric bounds.
inline double left_of(const Document& doc, std::uint64_t id) { return doc.node(NodeId{id})->geometric_bounds()->x0; }

// Moves object `id` right by `dx` in place.
inline void move_right(Document& doc, std::uint64_t id, double dx) {
    doc.node_mut(NodeId{id})->transform_scaled(tarnolite_geom::Affine::translate({dx, 0.0}), {});
}

}  // namespace tarnolite_engine::testing
