// The Document-menu command group: commands of the File and Document menus
// that act on the set of open documents rather than on one document.
#pragma once

#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/engine/command_spec.hpp"
#include "tarnolite/engine/engine_error.hpp"

namespace tarnolite_engine {
class Session;
}

namespace tarnolite_engine::cmd::docmenu {

// `file.closeAll`: closes every open document, the last first, without asking
// about unsaved changes; answers {closed} with the number that were open.
[[nodiscard]] EngineResult<nlohmann::json> close_all(Session& session, const nlohmann::json& params);

// The group's records built so far, in catalogue order.
std::vector<CommandSpec> specs();

}  // namespace tarnolite_engine::cmd::docmenu
