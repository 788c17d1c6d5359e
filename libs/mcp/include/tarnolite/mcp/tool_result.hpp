// The result of one MCP tool call before it becomes JSON: content items (JSON
// objects: text and image items) and an error flag. Failures of a tool travel
// inside its result, never as JSON-RPC errors.
//
// A result carries either one text item (JSON answers and errors) or an image
// item followed by one text item (images).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tarnolite_mcp::tools {

struct ToolResult {
    std::vector<nlohmann::json> content;
    bool is_error = false;

    // One text item holding `message`, with the error flag set.
    static ToolResult error(std::string message);
    // One text item holding `value` written as indented JSON (two spaces per
    // level); a string answer keeps its quotes.
    static ToolResult json(const nlohmann::json& value);

    // {"content": [the items in order], "isError": the flag}.
    nlohmann::json to_value() const;
};

// An image item of the PNG bytes (base64), then a text item holding
// `description` as compact JSON.
ToolResult image_result(std::span<const std::uint8_t> png, const nlohmann::json& description);

}  // namespace tarnolite_mcp::tools
