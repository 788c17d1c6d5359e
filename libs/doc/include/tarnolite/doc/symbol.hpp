// A symbol definition: a name and its master art, shared between copies of a
// document like the layer trees.
#pragma once

#include <string>

#include "tarnolite/doc/node_fwd.hpp"

namespace tarnolite_doc {

struct Symbol {
    std::string name;
    node::NodePtr art;

    // The name, then the art by content.
    bool operator==(const Symbol& other) const;
};

}  // namespace tarnolite_doc
