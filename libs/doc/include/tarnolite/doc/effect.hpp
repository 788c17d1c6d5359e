// A live effect entry of an appearance: the dotted id of an effect of the
// catalogue, its parameters as a free JSON value and whether it is applied.
// The record checks nothing (the id is not looked up). Copies are deep; two
// entries are equal when ids match byte for byte, parameters are equal JSON
// values (an integer never equals a float) and visibility matches.
#pragma once

#include <string>
#include <vector>

#include "tarnolite/doc/json_value.hpp"
#include "tarnolite/json/fwd.hpp"

namespace tarnolite_doc::appearance {

struct Effect {
    std::string id;
    JsonValue params;
    bool visible = true;

    bool operator==(const Effect&) const = default;

    // Reads one "effects" value: an array of entries, each an object {"id",
    // "params", "visible"} or an array [id, params, visible].
    [[nodiscard]] static tarnolite_json::Result<std::vector<Effect>> deserialize(tarnolite_json::ValueRef v);
};

}  // namespace tarnolite_doc::appearance
