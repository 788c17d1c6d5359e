// The document's last puppet warp, kept in memory only and shared between
// copies of the document. Its state is held as a free JSON value until the
// deformation tools give it its own fields.
#pragma once

#include "tarnolite/doc/json_value.hpp"

namespace tarnolite_doc::puppet {

struct PuppetPins {
    JsonValue state;

    bool operator==(const PuppetPins&) const = default;
};

}  // namespace tarnolite_doc::puppet
