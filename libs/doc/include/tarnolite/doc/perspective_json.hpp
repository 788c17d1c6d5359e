// The JSON form of a node's perspective attachment: {"plane", "depth",
// "projection"}, each written only when it differs from its default (an
// empty plane name, depth 0, no projection), the projection as its nine
// numbers row by row. Read also from [plane, depth, projection]. The
// flat-editing flag never travels.
#pragma once

#include "tarnolite/doc/perspective.hpp"
#include "tarnolite/json/fwd.hpp"

namespace tarnolite_doc::perspective {

[[nodiscard]] tarnolite_json::Result<PerspectiveAttachment> read_perspective_attachment(tarnolite_json::ValueRef v);
void write_perspective_attachment(tarnolite_json::Writer& w, const PerspectiveAttachment& attachment);

}  // namespace tarnolite_doc::perspective
