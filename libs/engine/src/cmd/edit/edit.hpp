// The Edit command group: undo and redo, the document queries that scripts
// and agents read documents with, the document's units, and closing and
// activating open documents (`file.new` is registered here too, its handler
// lives with the New Document presets).
//
// Undo and redo move steps between a document's two history stacks; they are
// acting commands but record no step of their own. The queries change nothing
// whatever their outcome. Closing and activating change the session only.
#pragma once


#include <nlohmann/json_fwd.hpp>

#include "tarnolite/engine/engine_error.hpp"

namespace tarnolite_engine::cmd {
class Command;
}

namespace tarnolite_engine::cmd::edit {

// `edit.undo`: ends an open pointer interaction first (typing included).
[[nodiscard]] EngineResult<nlohmann::json> undo(const Command& command, const nlohmann::json& params);
// `edit.redo`
[[nodiscard]] EngineResult<nlohmann::json> redo(const Command& command, const nlohmann::json& params);

// `document.inspect`
[[nodiscard]] EngineResult<nlohmann::json> doc_inspect(const Command& command, const nlohmann::json& params);
// `document.node`
[[nodiscard]] EngineResult<nlohmann::json> doc_node(const Command& command, const nlohmann::json& params);
// `document.find`
[[nodiscard]] EngineResult<nlohmann::json> doc_find(const Command& command, const nlohmann::json& params);
// `document.json`
[[nodiscard]] EngineResult<nlohmann::json> doc_json(const Command& command, const nlohmann::json& params);
// `document.setUnits`
[[nodiscard]] EngineResult<nlohmann::json> set_units(const Command& command, const nlohmann::json& params);

// `edit.clear`
[[nodiscard]] EngineResult<nlohmann::json> clear(const Command& command, const nlohmann::json& params);
// `edit.duplicate`
[[nodiscard]] EngineResult<nlohmann::json> duplicate(const Command& command, const nlohmann::json& params);

// `file.close`
[[nodiscard]] EngineResult<nlohmann::json> file_close(const Command& command, const nlohmann::json& params);
// `document.activate`
[[nodiscard]] EngineResult<nlohmann::json> doc_activate(const Command& command, const nlohmann::json& params);

}  // namespace tarnolite_engine::cmd::edit
