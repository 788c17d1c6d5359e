// The MCP server: JSON-RPC 2.0, one message per line.
//
// The caller reads a line, hands it to `handle_line`, writes the reply line
// that comes back (if any), then writes every line of `take_notifications`,
// then flushes. The server does no input or output of its own and answers
// one line (a single message or a batch) completely before the next.
//
// Every reply and notification is a compact JSON object with its keys in
// ascending byte order. A message without an id is a notification and never
// gets a reply; a failing message never disturbs the rest of a batch, and no
// failure ends the server. There is no initialisation gate: every method
// works before, after or without "initialize".
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/mcp/backend.hpp"
#include "tarnolite/mcp/rpc_error.hpp"
#include "tarnolite/mcp/tool_catalogue.hpp"

namespace tarnolite_mcp::server {

// The protocol version answered when the client asks for none or for one we
// do not speak.
inline constexpr std::string_view DEFAULT_PROTOCOL = "2025-06-18";
// The version whose list and get results carry cache hints.
inline constexpr std::string_view LATEST_PROTOCOL = "2026-07-28";

class Server {
public:
    // `formats` is the completion list of export formats: "tarnolite", then
    // every later writable format of the registry, in registry order.
    Server(std::unique_ptr<backend::Backend> backend, std::unique_ptr<tools::Catalogue> tools,
           std::vector<std::string> formats = {});
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // One input line, its line end already removed: the reply line, if any.
    std::optional<std::string> handle_line(std::string_view line);
    // The log notifications queued since the last call, one line each; none
    // until the client has set a logging level.
    std::vector<std::string> take_notifications();

    // One message: the reply, if any.
    std::optional<nlohmann::json> handle(const nlohmann::json& message);
    // One request's result.
    [[nodiscard]] RpcResult request(std::string_view method, const nlohmann::json& params);

    backend::Backend& backend() { return *m_backend; }
    bool latest_protocol() const { return m_latest_protocol; }
    bool logging_on() const { return m_logging_on; }

private:
    std::optional<std::string> answer_line(std::string_view line);
    RpcResult initialize(const nlohmann::json& params);
    RpcResult call_tool(const nlohmann::json& params);
    RpcResult read_resource(const nlohmann::json& params);
    RpcResult set_logging_level(const nlohmann::json& params);

    std::unique_ptr<backend::Backend> m_backend;
    std::unique_ptr<tools::Catalogue> m_tools;
    std::vector<std::string> m_formats;
    bool m_latest_protocol = false;
    bool m_logging_on = false;
};

// {"error": {"code", "message"}, "id", "jsonrpc": "2.0"}.
nlohmann::json error(const nlohmann::json& id, std::int64_t code, std::string_view message);

}  // namespace tarnolite_mcp::server
