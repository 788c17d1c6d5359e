// The JSON form of an image node's payload, whose keys stand in the kind
// object beside "type": "key", "width", "height", "xf" always, "link" only
// for a linked image and "placement" only when not the default options.
#pragma once

#include "tarnolite/doc/image_object.hpp"
#include "tarnolite/json/fwd.hpp"

namespace tarnolite_doc::node {

// `ImageObject::deserialize`: object form or array form
// [key, width, height, xf, link, placement].
[[nodiscard]] tarnolite_json::Result<ImageObject> read_image_object(tarnolite_json::ValueRef v);
// The image's keys inside the kind object the caller has opened.
void write_image_object_fields(tarnolite_json::Writer& w, const ImageObject& image);

}  // namespace tarnolite_doc::node
