// An object's opacity mask. Its art is a shared node of its own (not a child:
// walks do not enter it); a node copy shares the art and copies the flags.
#pragma once

#include "tarnolite/doc/node_fwd.hpp"

namespace tarnolite_doc::node {

struct OpacityMask {
    NodePtr art;
    bool clip = false;
    bool invert = false;
    bool disabled = false;
    // The mask art moves with its object.
    bool linked = true;

    // A mask of `art` (moved into a shared node of its own) that clips when
    // `clip` is set, not inverted, enabled and linked.
    static OpacityMask create(Node art, bool clip);

    // The four flags, then the art by content (never by pointer identity).
    bool operator==(const OpacityMask& other) const;
};

}  // namespace tarnolite_doc::node
