// The JSON form of a live blend's settings: {"spacing", "orientation",
// "spine", "keyAnchors", "starts"}, the first two always written, the spine
// only when present and the lists only when not empty. Spacing is
// "smoothColor", {"steps": n} or {"distance": d}; orientation "alignToPage"
// or "alignToPath". Every key is optional on reading; an array of the fields
// in order is read as well.
#pragma once

#include "tarnolite/doc/blend_spec.hpp"
#include "tarnolite/json/fwd.hpp"

namespace tarnolite_doc::live {

[[nodiscard]] tarnolite_json::Result<BlendSpec> read_blend_spec(tarnolite_json::ValueRef v);
void write_blend_spec(tarnolite_json::Writer& w, const BlendSpec& spec);

[[nodiscard]] tarnolite_json::Result<BlendSpacing> read_blend_spacing(tarnolite_json::ValueRef v);
void write_blend_spacing(tarnolite_json::Writer& w, const BlendSpacing& spacing);

}  // namespace tarnolite_doc::live
