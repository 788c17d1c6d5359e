// A placed native document: the link to its file, its key in the image table,
// the frame it is shown in and the map of that frame into the document; and
// the walks that report placed documents.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tarnolite/doc/links.hpp"
#include "tarnolite/doc/node_fwd.hpp"
#include "tarnolite/geom/affine.hpp"

namespace tarnolite_doc {
class Document;
}

namespace tarnolite_doc::placed_document {

struct PlacedDocument {
    links::LinkInfo link;
    std::string key;
    bool bounding = false;
    double width = 0.0;
    double height = 0.0;
    // Maps the frame (0, 0)-(width, height) into the document.
    tarnolite_geom::Affine xf;
    links::PlacementOptions placement;

    bool operator==(const PlacedDocument&) const = default;
};

// The top-level layers, then each symbol's art, then each pattern
// definition's art nodes.
std::vector<node::NodePtr> roots(const Document& doc);

// Calls `visit` with every placed document of the node, of its opacity-mask
// art and of its subtree, in pre-order.
void walk_all(const node::Node& node, const std::function<void(const PlacedDocument&)>& visit);

}  // namespace tarnolite_doc::placed_document
