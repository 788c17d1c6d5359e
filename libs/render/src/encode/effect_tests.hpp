// Questions the PSD layer builder asks about an object's effects. The effects
// library that will own them is not part of the build yet; these answer from
// the effect ids alone, as that library defines them.
#pragma once

#include <string_view>

#include "tarnolite/doc/node.hpp"

namespace tarnolite_render::encode {

// A visible colour adjustment on the node or on any of its fill and stroke items.
bool has_adjustment(const tarnolite_doc::node::Node& node);
// A visible 3D revolve on the node or on one of its visible fill and stroke items.
bool has_revolve(const tarnolite_doc::node::Node& node);
// Any visible effect on the node or on any of its fill and stroke items.
bool has_visible_effect(const tarnolite_doc::node::Node& node);

}  // namespace tarnolite_render::encode
