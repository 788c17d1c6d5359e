// The result of one MCP tool call before it becomes JSON: content items (JSON
// objects: text and image items) and an error flag. Failures of a tool travel
// inside its result, never as JSON-RPC errors.
#pragma once

#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tarnolite_mcp::tools {

struct ToolResult {
    std::vector<nlohmann::json> content;
    bool is_error = false;

    // {"content": [the items in order], "isError": the flag}.
    nlohmann::json to_value() const;
};

}  // namespace tarnolite_mcp::tools
