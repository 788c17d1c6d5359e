// The Edit command group: undo and redo, the document queries that scripts
// and agents read documents with, the document's units, and closing and
// activating open documents (`file.new` is registered here too, its handler
// lives with the New Document presets).
//
// Undo and redo move steps between a document's two history stacks; they are
// acting commands but record no step of their own. The queries change nothing
// whatever their outcome. Closing and activating change the session only.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/engine/command_spec.hpp"
#include "tarnolite/engine/engine_error.hpp"

namespace tarnolite_engine {
class Session;
}

namespace tarnolite_engine::cmd::edit {

// An optional non-negative integer parameter: nothing when the parameters are
// not an object, the key is missing or null; InvalidParams of `command`
// "`{key}` must be a non-negative integer" for any other value that is not a
// JSON integer of at least 0.
[[nodiscard]] EngineResult<std::optional<std::uint64_t>> opt_u64(const nlohmann::json& params,
                                                                 std::string_view command, std::string_view key);

// `edit.undo`: ends an open pointer interaction first (typing included).
[[nodiscard]] EngineResult<nlohmann::json> undo(Session& session, const nlohmann::json& params);
// `edit.redo`
[[nodiscard]] EngineResult<nlohmann::json> redo(Session& session, const nlohmann::json& params);

// `document.inspect`
[[nodiscard]] EngineResult<nlohmann::json> doc_inspect(Session& session, const nlohmann::json& params);
// `document.node`
[[nodiscard]] EngineResult<nlohmann::json> doc_node(Session& session, const nlohmann::json& params);
// `document.find`
[[nodiscard]] EngineResult<nlohmann::json> doc_find(Session& session, const nlohmann::json& params);
// `document.json`
[[nodiscard]] EngineResult<nlohmann::json> doc_json(Session& session, const nlohmann::json& params);
// `document.setUnits`
[[nodiscard]] EngineResult<nlohmann::json> set_units(Session& session, const nlohmann::json& params);

// `file.close`
[[nodiscard]] EngineResult<nlohmann::json> file_close(Session& session, const nlohmann::json& params);
// `document.activate`
[[nodiscard]] EngineResult<nlohmann::json> doc_activate(Session& session, const nlohmann::json& params);

// The group's records built so far, in catalogue order.
std::vector<CommandSpec> specs();

}  // namespace tarnolite_engine::cmd::edit
