// The JSON form of a path's live shape: an object tagged by "shape"
// ("rectangle", "ellipse", "polygon", "line", "path") holding the variant's
// fields under their names. Corner kinds are written only when one is not
// "round" and a polygon's or path's radii only when the list is not empty; a
// line's points are objects {"x", "y"}. Read also from an array of the tag
// and the fields, and (buffered) with the variant's index as the tag.
#pragma once

#include "tarnolite/doc/live_shape.hpp"
#include "tarnolite/json/fwd.hpp"

namespace tarnolite_doc::node {

[[nodiscard]] tarnolite_json::Result<LiveShape> read_live_shape(tarnolite_json::ValueRef v);
void write_live_shape(tarnolite_json::Writer& w, const LiveShape& shape);

}  // namespace tarnolite_doc::node
