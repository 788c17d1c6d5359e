// The JSON form of an envelope's distortion and options.
//
// The kind is tagged by "type": {"type": "warp", "style", "bend", "h", "v",
// "horizontal"}, {"type": "mesh", "rows", "cols", "points", "handles"} (the
// handles only when there are any; points and handle vectors as {"x", "y"}),
// {"type": "topObject", "path"}. The options are written with all five keys.
// Both are also read from arrays of their fields in order.
#pragma once

#include "tarnolite/doc/envelope.hpp"
#include "tarnolite/json/fwd.hpp"

namespace tarnolite_doc::live {

[[nodiscard]] tarnolite_json::Result<EnvelopeKind> read_envelope_kind(tarnolite_json::ValueRef v);
void write_envelope_kind(tarnolite_json::Writer& w, const EnvelopeKind& kind);

[[nodiscard]] tarnolite_json::Result<EnvelopeOptions> read_envelope_options(tarnolite_json::ValueRef v);
void write_envelope_options(tarnolite_json::Writer& w, const EnvelopeOptions& options);

[[nodiscard]] tarnolite_json::Result<PreserveShape> read_preserve_shape(tarnolite_json::ValueRef v);

}  // namespace tarnolite_doc::live
