#include "tarnolite/tools/ids.hpp"

#include <nlohmann/json.hpp>

namespace tarnolite_tools {

nlohmann::json json_ids(std::span<const tarnolite_doc::node::NodeId> ids) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto id : ids) out.push_back(id.value);
    return out;
}

}  // namespace tarnolite_tools
