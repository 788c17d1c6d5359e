// The JSON form of a node's object attributes and image-map shape.
//
// Attributes are {"showCenter", "imageMap", "url", "note", "data"}, each
// written only when it differs from its default (an all-default record is
// {}), "data" as an array of [name, value] pairs; read also from an array of
// up to five values. An image map is "none", "rectangle" or "polygon".
#pragma once

#include <optional>
#include <string_view>

#include "tarnolite/doc/object_attributes.hpp"
#include "tarnolite/json/fwd.hpp"

namespace tarnolite_doc::node {

std::string_view image_map_name(ImageMap map);
// `ImageMap::parse`: the three names in any ASCII letter case, nothing else
// (no trimming).
std::optional<ImageMap> parse_image_map(std::string_view text);
[[nodiscard]] tarnolite_json::Result<ImageMap> read_image_map(tarnolite_json::ValueRef v);
// `ImageMap::serialize`.
void write_image_map(tarnolite_json::Writer& w, ImageMap map);

[[nodiscard]] tarnolite_json::Result<ObjectAttributes> read_object_attributes(tarnolite_json::ValueRef v);
void write_object_attributes(tarnolite_json::Writer& w, const ObjectAttributes& attrs);

}  // namespace tarnolite_doc::node
