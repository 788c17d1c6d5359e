// A live effect entry of an appearance: the catalogue id, its parameters as a
// free JSON value and whether it is applied.
#pragma once

#include <string>

#include "tarnolite/doc/json_value.hpp"

namespace tarnolite_doc::appearance {

struct Effect {
    std::string id;
    JsonValue params;
    bool visible = true;

    bool operator==(const Effect&) const = default;
};

}  // namespace tarnolite_doc::appearance
