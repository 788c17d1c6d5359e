#include "tarnolite/mcp/tools.hpp"

#include <nlohmann/json.hpp>

#include "tarnolite/mcp/call_tool.hpp"
#include "tarnolite/mcp/tool_definitions.hpp"

namespace tarnolite_mcp::tools {

std::vector<nlohmann::json> ToolCatalogue::definitions() const { return tool_definitions(); }

ToolResult ToolCatalogue::call(backend::Backend& backend, std::string_view name, nlohmann::json arguments) {
    return call_tool(backend, name, arguments);
}

}  // namespace tarnolite_mcp::tools
