// The JSON form of slice options (an object of the fields that differ from
// their default, so the default options are {}) and of a document's user
// slices ({"id", "rect", "options"}, the options only when not the default).
#pragma once

#include "tarnolite/doc/slices.hpp"
#include "tarnolite/json/fwd.hpp"

namespace tarnolite_doc::slices {

[[nodiscard]] tarnolite_json::Result<SliceOptions> read_slice_options(tarnolite_json::ValueRef v);
void write_slice_options(tarnolite_json::Writer& w, const SliceOptions& options);

[[nodiscard]] tarnolite_json::Result<Slice> read_slice(tarnolite_json::ValueRef v);
void write_slice(tarnolite_json::Writer& w, const Slice& slice);

}  // namespace tarnolite_doc::slices
