// The JSON form of a placed document's payload, whose keys stand in the kind
// object beside "type": "link" (a full link record, always), "key",
// "bounding" (only when set), "width", "height", "xf" and "placement" (only
// when not the default options).
#pragma once

#include "tarnolite/doc/placed_document.hpp"
#include "tarnolite/json/fwd.hpp"

namespace tarnolite_doc::placed_document {

// `PlacedDocument::deserialize`: object form or array form
// [link, key, bounding, width, height, xf, placement].
[[nodiscard]] tarnolite_json::Result<PlacedDocument> read_placed_document(tarnolite_json::ValueRef v);
void write_placed_document_fields(tarnolite_json::Writer& w, const PlacedDocument& placed);

}  // namespace tarnolite_doc::placed_document
