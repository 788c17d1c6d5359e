// The tools that drive the interface the way a person at the screen would.
// Those that need a window ask the back end before they read any argument.

#include <utility>

#include <nlohmann/json.hpp>

#include "tools_steps.hpp"

namespace tarnolite_mcp::tools::steps {

namespace {

using nlohmann::json;

std::unexpected<std::string> fail(std::string text) { return std::unexpected(std::move(text)); }

Outcome answer_of(backend::CallResult answer) {
    if (!answer) return fail(std::move(answer).error());
    return ToolResult::json(*answer);
}

// Sends `method` with {key: the non-empty string argument key}.
Outcome forward_string(backend::Backend& backend, const json& arguments, std::string_view key,
                       std::string_view method) {
    auto text = req_str(arguments, key);
    if (!text) return fail(std::move(text).error());
    json params = json::object();
    params[std::string(key)] = std::move(*text);
    return answer_of(backend.call(method, std::move(params)));
}

}  // namespace

Outcome inspect_ui(backend::Backend& backend, std::string_view name, const json&) {
    if (!backend.has_ui()) return fail(needs_desktop_app(name));
    return answer_of(backend.call("ui.inspect", json::object()));
}

Outcome select_tool(backend::Backend& backend, std::string_view, const json& arguments) {
    return forward_string(backend, arguments, "tool", "ui.tool.select");
}

Outcome type_text(backend::Backend& backend, std::string_view name, const json& arguments) {
    if (!backend.has_ui()) return fail(needs_desktop_app(name));
    return forward_string(backend, arguments, "text", "ui.text");
}

Outcome invoke_menu(backend::Backend& backend, std::string_view, const json& arguments) {
    auto command = req_str(arguments, "command");
    if (!command) return fail(std::move(command).error());
    json params = json::object();
    if (const auto it = arguments.find("params"); it != arguments.end() && !it->is_null()) {
        if (!it->is_object()) return fail("`params` must be an object");
        params = *it;
    }
    json call = json::object();
    call["command"] = std::move(*command);
    call["params"] = std::move(params);
    // Headless, a menu item is the engine command of the same id.
    return answer_of(backend.call(backend.has_ui() ? "ui.menu.invoke" : "engine.execute", std::move(call)));
}

Outcome open_panel(backend::Backend& backend, std::string_view name, const json& arguments) {
    if (!backend.has_ui()) return fail(needs_desktop_app(name));
    return forward_string(backend, arguments, "panel", "ui.set");
}

}  // namespace tarnolite_mcp::tools::steps
