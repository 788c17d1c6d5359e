// What stands behind the MCP server: a back end that answers named methods
// with JSON parameters.
//
// The server, the tools, the resources and the live completion lists never
// touch the engine directly; they send a method name and one JSON value to a
// back end and get one JSON value or an error text back. Two implementations
// exist: the in-process headless engine and `Remote`, the control connection
// to a running desktop application. The method names and parameters are the
// same on both roads; only `has_ui` and `describe` tell them apart.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tarnolite_mcp::backend {

// A method's JSON result, or the error text the user sees.
using CallResult = std::expected<nlohmann::json, std::string>;

class Backend {
public:
    virtual ~Backend() = default;

    // Runs one method to completion. Needs exclusive access to the back end.
    [[nodiscard]] virtual CallResult call(std::string_view method, nlohmann::json params) = 0;
    // Whether a desktop user interface stands behind the back end.
    virtual bool has_ui() const = 0;
    // One line for the start-up message and the MCP instructions.
    virtual std::string describe() const = 0;
};

}  // namespace tarnolite_mcp::backend
