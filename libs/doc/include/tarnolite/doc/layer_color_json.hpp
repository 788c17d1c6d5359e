// The JSON form of a layer colour: the single-key object {"Preset": index} or
// {"Custom": [red, green, blue]}, each number an integer 0 to 255.
#pragma once

#include "tarnolite/doc/layer_color.hpp"
#include "tarnolite/json/fwd.hpp"

namespace tarnolite_doc::node {

[[nodiscard]] tarnolite_json::Result<LayerColor> read_layer_color(tarnolite_json::ValueRef v);
void write_layer_color(tarnolite_json::Writer& w, const LayerColor& color);

}  // namespace tarnolite_doc::node
