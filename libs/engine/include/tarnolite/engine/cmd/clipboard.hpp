// The session's internal clipboard: detached copies of objects and, after an
// artboard was copied, that artboard. The enabling checks read whether it
// holds anything; copying, pasting and the exchange formats fill it.
#pragma once

#include <optional>
#include <vector>

#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/node.hpp"

namespace tarnolite_engine::cmd::clipboard {

struct Clipboard {
    // Detached copies of the copied objects, each with its whole subtree.
    std::vector<tarnolite_doc::node::Node> nodes;
    // Set only when an artboard was copied or cut.
    std::optional<tarnolite_doc::Artboard> artboard;
};

}  // namespace tarnolite_engine::cmd::clipboard
