// Export assets: numbered, named sets of objects collected for asset export.
#pragma once

#include <string>
#include <vector>

#include "tarnolite/doc/node_id.hpp"

namespace tarnolite_doc::assets {

struct ExportAsset {
    // Taken from the document's `next_id`, like a node identifier.
    node::NodeId id;
    std::string name;
    std::vector<node::NodeId> nodes;

    bool operator==(const ExportAsset&) const = default;
};

}  // namespace tarnolite_doc::assets
