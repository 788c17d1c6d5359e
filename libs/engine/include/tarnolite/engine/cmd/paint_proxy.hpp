// Which objects carry the paint that stands for a node, and the paint the
// Fill or Stroke proxy shows for one object.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "tarnolite/color/paint.hpp"
#include "tarnolite/doc/node.hpp"
#include "tarnolite/doc/sides.hpp"

namespace tarnolite_engine::cmd::paint {

// Appends, in tree order, the objects whose own paint stands for `node`:
// layers and groups are opened into their children; below the top level
// blends, envelopes and repeats are opened too; anything else (compound
// paths included) is itself.
void painted(const tarnolite_doc::node::Node& node, bool top, std::vector<const tarnolite_doc::node::Node*>& out);

// The fill (stroke false) or stroke the proxy shows for the object: the item
// at `item` when it is of that kind, else a text object's first-run
// character paint, else the topmost item of that kind; a text object without
// runs shows the default character style's paint; anything else without such
// an item shows no paint.
tarnolite_color::Paint proxy_paint(const tarnolite_doc::node::Node& node, tarnolite_doc::PaintSide side,
                                    std::optional<std::size_t> item);

}  // namespace tarnolite_engine::cmd::paint

namespace tarnolite_engine::cmd::gradient {

// The paint without its gradient placement: a gradient paint loses its
// geometry and freeform data (kind, stops, angle and swatch stay), so that it
// fits whatever it paints; other paints are copied unchanged.
tarnolite_color::Paint unplaced(const tarnolite_color::Paint& paint);

}  // namespace tarnolite_engine::cmd::gradient
