#include "tarnolite/mcp/tool_result.hpp"

#include <utility>

#include <nlohmann/json.hpp>

#include "tarnolite/json/writer.hpp"

namespace tarnolite_mcp::tools {

namespace {

// Standard base64: A-Z a-z 0-9 + /, "=" padding, no line breaks.
std::string base64(std::span<const std::uint8_t> bytes) {
    static constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out += ALPHABET[(group >> 18) & 63];
        out += ALPHABET[(group >> 12) & 63];
        out += ALPHABET[(group >> 6) & 63];
        out += ALPHABET[group & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        std::uint32_t group = std::uint32_t{bytes[i]} << 16;
        if (rest == 2) group |= std::uint32_t{bytes[i + 1]} << 8;
        out += ALPHABET[(group >> 18) & 63];
        out += ALPHABET[(group >> 12) & 63];
        out += rest == 2 ? ALPHABET[(group >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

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
    image["data"] = base64(png);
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
