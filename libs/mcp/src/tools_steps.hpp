// The steps of the individual tools, as the dispatch calls them: each takes
// the back end, the tool's name as called and its argument object.
#pragma once

#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/mcp/backend.hpp"
#include "tarnolite/mcp/call_tool.hpp"

namespace tarnolite_mcp::tools::steps {

using Step = Outcome (*)(backend::Backend& backend, std::string_view name, const nlohmann::json& arguments);

// Commands, the document and history.
Outcome list_commands(backend::Backend& backend, std::string_view name, const nlohmann::json& arguments);
Outcome command_list(backend::Backend& backend, std::string_view name, const nlohmann::json& arguments);
Outcome run_command(backend::Backend& backend, std::string_view name, const nlohmann::json& arguments);
Outcome command_run(backend::Backend& backend, std::string_view name, const nlohmann::json& arguments);
Outcome command_batch(backend::Backend& backend, std::string_view name, const nlohmann::json& arguments);
Outcome inspect_document(backend::Backend& backend, std::string_view name, const nlohmann::json& arguments);
Outcome undo(backend::Backend& backend, std::string_view name, const nlohmann::json& arguments);
Outcome redo(backend::Backend& backend, std::string_view name, const nlohmann::json& arguments);

// Drawing.
Outcome draw_path(backend::Backend& backend, std::string_view name, const nlohmann::json& arguments);
Outcome draw_shape(backend::Backend& backend, std::string_view name, const nlohmann::json& arguments);
Outcome pathfinder(backend::Backend& backend, std::string_view name, const nlohmann::json& arguments);
Outcome transform(backend::Backend& backend, std::string_view name, const nlohmann::json& arguments);

// Type.
Outcome add_text(backend::Backend& backend, std::string_view name, const nlohmann::json& arguments);

// The interface.
Outcome inspect_ui(backend::Backend& backend, std::string_view name, const nlohmann::json& arguments);
Outcome select_tool(backend::Backend& backend, std::string_view name, const nlohmann::json& arguments);
Outcome type_text(backend::Backend& backend, std::string_view name, const nlohmann::json& arguments);
Outcome invoke_menu(backend::Backend& backend, std::string_view name, const nlohmann::json& arguments);
Outcome open_panel(backend::Backend& backend, std::string_view name, const nlohmann::json& arguments);

}  // namespace tarnolite_mcp::tools::steps
