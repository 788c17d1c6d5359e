// The version-1 form of the document record: anchors as objects of `x`/`y`
// points with all four members.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace tarnolite_format::legacy {

// Rewrites, in place, every anchor object of every `anchors` array whose `p`
// is a two-element array: exactly `in`, `kind`, `out` and `p`, each point an
// object {x, y}; a missing or malformed `in`/`out` copies `p`, a missing
// `kind` becomes "Corner". Other anchors are left as they are.
void anchors_to_v1(nlohmann::json& value);

}  // namespace tarnolite_format::legacy
