// Queries and expansion of the live objects of a tree (blends, envelopes,
// meshes, repeats, placed documents) as the node operations need them.
#pragma once

#include <optional>

#include "tarnolite/doc/envelope.hpp"
#include "tarnolite/doc/node.hpp"
#include "tarnolite/geom/affine.hpp"
#include "tarnolite/geom/rect.hpp"

namespace tarnolite_doc::live {

// The bounds of an envelope's distorted result.
std::optional<tarnolite_geom::Rect> envelope_bounds(const node::ChildList& content, const EnvelopeKind& kind,
                                                    const tarnolite_geom::Affine& frame);

// Raises `running` to the largest reach of the visible, painted stroke items
// of the node and of every node below it, pre-order.
void max_outset(const node::Node& node, double& running);

struct ExpandHooks {
    const node::TextOutliner* text_outliner = nullptr;
};

// The node with its live objects expanded into plain art: a live object
// itself becomes one group holding its expansion; containers expand the
// children that hold live objects; everything else is a plain copy.
node::Node expand_deep_hooks(const node::Node& node, const ExpandHooks& hooks);

}  // namespace tarnolite_doc::live
