#include "tarnolite/mcp/call_tool.hpp"

#include <array>
#include <cstdint>
#include <exception>
#include <new>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "tarnolite/base/log.hpp"
#include "tarnolite/engine/guard.hpp"
#include "tools_steps.hpp"

namespace tarnolite_mcp::tools {

namespace {

using nlohmann::json;

constexpr std::string_view GUARD_TARGET = "tarnolite_engine::guard";

// Tools whose steps are not part of the program yet fail with the same
// reason the engine gives for such commands.
Outcome not_built_yet(backend::Backend&, std::string_view, const json&) {
    return std::unexpected(std::string("not built yet"));
}

struct Entry {
    std::string_view name;
    steps::Step run;
};

// Every name the dispatch accepts, in catalogue order. Twins share steps;
// the steps that differ between them look at the name they were called by.
constexpr std::array<Entry, 32> TOOLS{{
    {"command_list", steps::command_list},
    {"command_run", steps::command_run},
    {"command_batch", steps::command_batch},
    {"doc_inspect", steps::inspect_document},
    {"render_preview", not_built_yet},
    {"ui_inspect", steps::inspect_ui},
    {"ui_screenshot", not_built_yet},
    {"list_commands", steps::list_commands},
    {"run_command", steps::run_command},
    {"inspect_document", steps::inspect_document},
    {"inspect_ui", steps::inspect_ui},
    {"select_tool", steps::select_tool},
    {"pointer_gesture", not_built_yet},
    {"draw_path", steps::draw_path},
    {"draw_shape", steps::draw_shape},
    {"set_paint", not_built_yet},
    {"press_key", not_built_yet},
    {"type_text", steps::type_text},
    {"invoke_menu", steps::invoke_menu},
    {"open_panel", steps::open_panel},
    {"screenshot", not_built_yet},
    {"open_file", not_built_yet},
    {"save_file", not_built_yet},
    {"export", not_built_yet},
    {"add_text", steps::add_text},
    {"apply_effect", not_built_yet},
    {"pathfinder", steps::pathfinder},
    {"transform", steps::transform},
    {"create_graph", not_built_yet},
    {"text_wrap", not_built_yet},
    {"undo", steps::undo},
    {"redo", steps::redo},
}};

}  // namespace

ToolResult call_tool(backend::Backend& backend, std::string_view name, const json& arguments) {
    if (!arguments.is_null() && !arguments.is_object()) {
        return ToolResult::error("tool arguments must be a JSON object");
    }
    const json empty = json::object();
    const json& object = arguments.is_null() ? empty : arguments;
    try {
        Outcome outcome = dispatch(backend, name, object);
        if (outcome) return std::move(*outcome);
        return ToolResult::error(fmt::format("{}: {}", name, outcome.error()));
    } catch (const std::bad_alloc&) {
        TARNOLITE_LOG(tarnolite_base::log::Level::Error, GUARD_TARGET, "not enough memory to run `{}`", name);
        return ToolResult::error(fmt::format("not enough memory to run `{}`", name));
    } catch (...) {
        // Calls that completed before the failure keep their effects; the
        // server and the back end stay usable.
        const std::string text = tarnolite_engine::guard::panic_message(std::current_exception());
        TARNOLITE_LOG(tarnolite_base::log::Level::Error, GUARD_TARGET, "recovered from a panic: {}", text);
        return ToolResult::error(fmt::format("internal error in `{}`: {} (please report this bug)", name, text));
    }
}

Outcome dispatch(backend::Backend& backend, std::string_view name, const json& arguments) {
    for (const Entry& entry : TOOLS) {
        if (entry.name == name) return entry.run(backend, name, arguments);
    }
    return std::unexpected(fmt::format("unknown tool `{}` (see tools/list)", name));
}

backend::CallResult exec(backend::Backend& backend, std::string_view command, json params) {
    json call = json::object();
    call["command"] = std::string(command);
    call["params"] = std::move(params);
    return backend.call("engine.execute", std::move(call));
}

std::expected<std::string, std::string> req_str(const json& arguments, std::string_view key) {
    if (arguments.is_object()) {
        const auto it = arguments.find(key);
        if (it != arguments.end() && it->is_string() && !it->get_ref<const std::string&>().empty()) {
            return it->get<std::string>();
        }
    }
    return std::unexpected(fmt::format("missing string argument `{}`", key));
}

std::optional<json> created_id(const json& answer) {
    if (!answer.is_object()) return std::nullopt;
    const auto it = answer.find("id");
    if (it == answer.end()) return std::nullopt;
    if (it->is_number_unsigned()) return json::array({*it});
    if (it->is_number_integer() && it->get<std::int64_t>() >= 0) return json::array({*it});
    return std::nullopt;
}

std::string needs_desktop_app(std::string_view what) {
    return fmt::format(
        "`{}` needs the desktop app: run `tarnolite --control 7979` and start the server with `tarnolite-cli mcp "
        "--connect 127.0.0.1:7979`",
        what);
}

}  // namespace tarnolite_mcp::tools
