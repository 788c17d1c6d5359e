// What an MCP method answers instead of a result: a JSON-RPC error code and
// its message.
#pragma once

#include <cstdint>
#include <expected>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tarnolite_mcp {

namespace rpc {
inline constexpr std::int64_t PARSE_ERROR = -32700;
inline constexpr std::int64_t INVALID_REQUEST = -32600;
inline constexpr std::int64_t METHOD_NOT_FOUND = -32601;
inline constexpr std::int64_t INVALID_PARAMS = -32602;
inline constexpr std::int64_t INTERNAL_ERROR = -32603;
inline constexpr std::int64_t RESOURCE_NOT_FOUND = -32002;
}  // namespace rpc

struct RpcError {
    std::int64_t code = rpc::INTERNAL_ERROR;
    std::string message;

    bool operator==(const RpcError&) const = default;
};

using RpcResult = std::expected<nlohmann::json, RpcError>;

}  // namespace tarnolite_mcp
