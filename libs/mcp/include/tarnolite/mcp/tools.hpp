// The server's tool catalogue: the 32 MCP tools of this program.
#pragma once

#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/mcp/tool_catalogue.hpp"

namespace tarnolite_mcp::tools {

// `definitions` is `tool_definitions` and `call` is `call_tool`.
class ToolCatalogue final : public Catalogue {
public:
    std::vector<nlohmann::json> definitions() const override;
    ToolResult call(backend::Backend& backend, std::string_view name, nlohmann::json arguments) override;
};

}  // namespace tarnolite_mcp::tools
