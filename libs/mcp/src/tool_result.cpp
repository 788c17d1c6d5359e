#include "tarnolite/mcp/tool_result.hpp"

#include <nlohmann/json.hpp>

namespace tarnolite_mcp::tools {

nlohmann::json ToolResult::to_value() const {
    nlohmann::json out = nlohmann::json::object();
    out["content"] = nlohmann::json::array();
    for (const nlohmann::json& item : content) out["content"].push_back(item);
    out["isError"] = is_error;
    return out;
}

}  // namespace tarnolite_mcp::tools
