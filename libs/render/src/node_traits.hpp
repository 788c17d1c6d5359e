// Questions the drawing modules ask of a node's appearance: painted items,
// visible effects of various kinds, whether object effects must draw it.
#pragma once

#include "tarnolite/doc/node.hpp"

namespace tarnolite_render::traits {

bool any_visible(const std::vector<tarnolite_doc::appearance::Effect>& effects);
// A visible effect of the node or of any of its items.
bool has_visible_effect(const tarnolite_doc::node::Node& node);
// A visible fill whose paint is not none, or a visible stroke whose paint is
// not none and whose width is above 0.
bool is_painted_item(const tarnolite_doc::appearance::AppearanceItem& item);
bool has_painted_item(const tarnolite_doc::node::Node& node);
// A visible node effect whose id does not begin with "pathfinder.".
bool has_non_pathfinder_effect(const tarnolite_doc::node::Node& node);
bool has_crop_marks(const tarnolite_doc::node::Node& node);
// A visible colour adjustment on the node or one of its fill or stroke items.
bool has_adjustment(const tarnolite_doc::node::Node& node);
// A visible 3D revolve on the node or one of its visible fill or stroke items.
bool has_revolve(const tarnolite_doc::node::Node& node);
// Text or a symbol instance drawn through a perspective projection.
bool is_projected(const tarnolite_doc::node::Node& node);
// Some visible fill or stroke item with a blend mode other than Normal.
bool items_blend(const tarnolite_doc::node::Node& node);
// Layer, group, compound, blend, envelope, repeat.
bool is_container(const tarnolite_doc::node::Node& node);
// Whether the node must be drawn by the object effects; always false while
// they are not installed.
bool needs_object_fx(const tarnolite_doc::node::Node& node);

}  // namespace tarnolite_render::traits
