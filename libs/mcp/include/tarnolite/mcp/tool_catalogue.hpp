// The MCP tools as the server sees them: their definitions for "tools/list"
// and one entry point for "tools/call". The server checks argument names
// against a definition's "inputSchema" "properties" before calling.
#pragma once

#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/mcp/tool_result.hpp"

namespace tarnolite_mcp::backend {
class Backend;
}

namespace tarnolite_mcp::tools {

class Catalogue {
public:
    virtual ~Catalogue() = default;

    // One JSON object per tool in catalogue order, each with at least "name"
    // and "inputSchema"; built afresh on every call.
    virtual std::vector<nlohmann::json> definitions() const = 0;
    // Runs the tool through the back end. Never fails: a failure (also an
    // unknown tool) is a result with its error flag set.
    virtual ToolResult call(backend::Backend& backend, std::string_view name, nlohmann::json arguments) = 0;
};

}  // namespace tarnolite_mcp::tools
