// Value equality of in-memory JSON values in which a number's kind counts.
//
// nlohmann's == holds 1 and 1.0 equal; here an integer never equals a float.
// Integers compare by value whatever their signedness, floats by ==
// (0.0 equals -0.0, NaN equals nothing), strings by bytes, arrays element by
// element, objects by key set and member values; recursively.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace tarnolite_json {

bool json_equal(const nlohmann::json& a, const nlohmann::json& b);

}  // namespace tarnolite_json
