// Object ids in the form every command takes for its "ids" parameter.
#pragma once

#include <span>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/doc/node_id.hpp"

namespace tarnolite_tools {

// A JSON array of the ids as unsigned integers, in the given order.
nlohmann::json json_ids(std::span<const tarnolite_doc::node::NodeId> ids);

}  // namespace tarnolite_tools
