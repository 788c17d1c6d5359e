// The JSON form of a live shaper group's record: {"faces", "edges"}, every
// field of every edit always written (absent optional values as null,
// anchors as {"x", "y"}); each record also read from an array of its fields,
// where every position must be present.
#pragma once

#include "tarnolite/doc/shaper.hpp"
#include "tarnolite/json/fwd.hpp"

namespace tarnolite_doc::shaper {

[[nodiscard]] tarnolite_json::Result<ShaperSpec> read_shaper_spec(tarnolite_json::ValueRef v);
void write_shaper_spec(tarnolite_json::Writer& w, const ShaperSpec& spec);

}  // namespace tarnolite_doc::shaper
