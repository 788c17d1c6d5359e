// The Document-menu command group: commands of the File and Document menus
// that act on the set of open documents rather than on one document (File
// Info, `file.info`, lives in its own folder).
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/engine/engine_error.hpp"

namespace tarnolite_engine::cmd {
class Command;
}

namespace tarnolite_engine::cmd::docmenu {

// `file.closeAll`: closes every open document, the last first, without asking
// about unsaved changes; answers {closed} with the number that were open.
[[nodiscard]] EngineResult<nlohmann::json> close_all(const Command& command, const nlohmann::json& params);

}  // namespace tarnolite_engine::cmd::docmenu
