// Running one MCP tool: from the tool's name and arguments to back-end calls,
// and from their answers to a tool result.
//
// A tool never touches a document itself: it turns its arguments into calls
// of the back end's `call` (engine commands go as "engine.execute"
// {command, params}) made one after another, and stops at the first error
// without undoing the calls that completed. Every failure comes back as an
// error result whose text is the tool name as called, ": " and the reason;
// only arguments that are not an object, and internal failures, are worded
// alone.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/mcp/backend.hpp"
#include "tarnolite/mcp/tool_result.hpp"

namespace tarnolite_mcp::tools {

// What a tool's steps end in: its result, or the reason it failed.
using Outcome = std::expected<ToolResult, std::string>;

// Runs the tool `name` with `arguments` (null counts as an empty object).
// Never fails and never throws: failures are error results.
ToolResult call_tool(backend::Backend& backend, std::string_view name, const nlohmann::json& arguments);

// Picks the tool by its exact name and runs it with an argument object. An
// internal failure inside the tool propagates to the caller.
Outcome dispatch(backend::Backend& backend, std::string_view name, const nlohmann::json& arguments);

// Runs the engine command `command` with `params` through the back end; the
// engine's error text comes back unchanged.
backend::CallResult exec(backend::Backend& backend, std::string_view command, nlohmann::json params);

// The non-empty string member `key`, or "missing string argument `{key}`".
std::expected<std::string, std::string> req_str(const nlohmann::json& arguments, std::string_view key);

// [id] when `answer` is an object whose `id` is a non-negative integer;
// nothing otherwise.
std::optional<nlohmann::json> created_id(const nlohmann::json& answer);

// The params of "paint.setFill" / "paint.setStroke" for one paint argument:
// null or "none" (any case) is {none: true}, a colour text, array or colour
// object is {color}, an object naming color, none, swatch or gradient is
// itself; a boolean or number is refused.
std::expected<nlohmann::json, std::string> paint_params(const nlohmann::json& paint);
// Sends the paint commands for `fill`, `stroke` and `strokeWidth` (in that
// order, to `ids` or else the selection); answers what was applied.
std::expected<nlohmann::json, std::string> apply_paint(backend::Backend& backend, const nlohmann::json& arguments,
                                                       const std::optional<nlohmann::json>& ids);
// A live shape from a shape word (rect/rectangle, circle/ellipse, polygon,
// star, line) and the command's own parameters, then painted.
std::expected<nlohmann::json, std::string> draw_shape(backend::Backend& backend, const nlohmann::json& arguments);
// Sends "select.set" with `ids` when the arguments have them; the error text.
std::optional<std::string> select_ids(backend::Backend& backend, const nlohmann::json& arguments);

// The reason a desktop-only tool gives on a back end without a window.
std::string needs_desktop_app(std::string_view what);

}  // namespace tarnolite_mcp::tools
