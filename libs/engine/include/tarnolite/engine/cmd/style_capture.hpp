// Graphic styles against objects: whether an object still shows the style it
// is linked to, and the look an object gives a style or new art.
#pragma once

#include "tarnolite/doc/appearance.hpp"
#include "tarnolite/doc/graphic_style.hpp"
#include "tarnolite/doc/node.hpp"

namespace tarnolite_engine::cmd::style {

// The object's transparency is the style's and its appearance (or, for a
// layer or group without a look of its own, every painted object's under it)
// equals the style's up to gradient placement.
bool in_sync(const tarnolite_doc::node::Node& object, const tarnolite_doc::GraphicStyle& style);

// The object's look with pressure profiles dropped and placed gradients
// re-fitted to the unit box; text takes its first run's character look, and a
// layer or group without items the look of its topmost painted object.
tarnolite_doc::appearance::Appearance captured(const tarnolite_doc::node::Node& object);

}  // namespace tarnolite_engine::cmd::style
