// Forward declarations of the node tree: nodes are held through shared
// pointers to immutable nodes, and a child list is a vector of them in
// stacking order (index 0 bottom-most).
#pragma once

#include <memory>
#include <vector>

namespace tarnolite_doc::node {

struct Node;
using NodePtr = std::shared_ptr<const Node>;
using ChildList = std::vector<NodePtr>;

}  // namespace tarnolite_doc::node
