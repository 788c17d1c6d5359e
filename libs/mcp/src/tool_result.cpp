#include "tarnolite/mcp/tool_result.hpp"

#include <utility>

#include <nlohmann/json.hpp>

#include "tarnolite/format/base64.hpp"
#include "tarnolite/json/writer.hpp"

namespace tarnolite_mcp::tools {

namespace {


nlohmann::json text_item(std::string text) {
    nlohmann::json item = nlohmann::json::object();
    item["text"] = std::move(text);
    item["type"] = "text";
    return item;
}

}  // namespace

ToolResult ToolResult::error(std::string message) {
    ToolResult result;
    result.content.push_back(text_item(std::move(message)));
    result.is_error = true;
    return result;
}

ToolResult ToolResult::json(const nlohmann::json& value) {
    ToolResult result;
    result.content.push_back(text_item(tarnolite_json::to_pretty_text(value)));
    return result;
}

ToolResult image_result(std::span<const std::uint8_t> png, const nlohmann::json& description) {
    nlohmann::json image = nlohmann::json::object();
    image["data"] = tarnolite_format::base64_encode(png);
    image["mimeType"] = "image/png";
    image["type"] = "image";
    ToolResult result;
    result.content.push_back(std::move(image));
    result.content.push_back(text_item(tarnolite_json::to_compact_text(description)));
    return result;
}

nlohmann::json ToolResult::to_value() const {
    nlohmann::json out = nlohmann::json::object();
    out["content"] = nlohmann::json::array();
    for (const nlohmann::json& item : content) out["content"].push_back(item);
    out["isError"] = is_error;
    return out;
}

}  // namespace tarnolite_mcp::tools
