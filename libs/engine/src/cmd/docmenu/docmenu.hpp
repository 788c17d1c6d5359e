// The Document-menu command group: commands of the File and Document menus
// that act on the set of open documents rather than on one document (File
// Info, `file.info`, lives in its own folder).
#pragma once

#include <cstddef>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/engine/command_spec.hpp"
#include "tarnolite/engine/engine_error.hpp"

namespace tarnolite_engine::cmd {
class Command;
}

namespace tarnolite_engine::cmd::docmenu {

// `file.closeAll`: closes every open document, the last first, without asking
// about unsaved changes; answers {closed} with the number that were open.
[[nodiscard]] EngineResult<nlohmann::json> close_all(const Command& command, const nlohmann::json& params);

// ---- ruler guides and guide paths (guides.cpp)

// "no document open", then "guides are locked" while the session's guide lock is on.
Availability guides_unlocked(const Session& session);
// A ruler guide's index: a non-negative JSON integer ("an index must be a
// whole number"), then an active document, then below the guide count
// ("no guide {}"); refusals are the calling command's.
[[nodiscard]] EngineResult<std::size_t> guide_index(const Command& command, const nlohmann::json& value);

[[nodiscard]] EngineResult<nlohmann::json> guide_add(const Command& command, const nlohmann::json& params);
[[nodiscard]] EngineResult<nlohmann::json> guide_list(const Command& command, const nlohmann::json& params);
// A selection change: the given guides on their own, or toggled in the
// current guide selection.
[[nodiscard]] EngineResult<nlohmann::json> guide_select(const Command& command, const nlohmann::json& params);
// Also what Delete does with only ruler guides selected (`edit.clear`).
[[nodiscard]] EngineResult<nlohmann::json> guide_remove(const Command& command, const nlohmann::json& params);
[[nodiscard]] EngineResult<nlohmann::json> guide_move(const Command& command, const nlohmann::json& params);
[[nodiscard]] EngineResult<nlohmann::json> guides_make(const Command& command, const nlohmann::json& params);
[[nodiscard]] EngineResult<nlohmann::json> guides_release(const Command& command, const nlohmann::json& params);
[[nodiscard]] EngineResult<nlohmann::json> guides_clear(const Command& command, const nlohmann::json& params);
// Sets or toggles the session's lock; locking deselects the active
// document's guides (not its objects).
[[nodiscard]] EngineResult<nlohmann::json> guides_lock(const Command& command, const nlohmann::json& params);

// ---- saved selections (saved_selections.cpp)

// "no document open", then "no saved selections".
Availability has_saved_selection(const Session& session);
[[nodiscard]] EngineResult<nlohmann::json> selection_save(const Command& command, const nlohmann::json& params);
// A selection change to the saved objects that still exist; {count}.
[[nodiscard]] EngineResult<nlohmann::json> selection_recall(const Command& command, const nlohmann::json& params);
[[nodiscard]] EngineResult<nlohmann::json> selection_edit_saved(const Command& command, const nlohmann::json& params);
[[nodiscard]] EngineResult<nlohmann::json> selection_saved_list(const Command& command, const nlohmann::json& params);

// ---- Select Same by symbol and text attributes, Select Object by kind
// (select_same.cpp). Selection changes only; the Select Same ones are
// remembered for Reselect.

[[nodiscard]] EngineResult<nlohmann::json> same_symbol_instance(const Command& command, const nlohmann::json& params);
[[nodiscard]] EngineResult<nlohmann::json> same_font_family(const Command& command, const nlohmann::json& params);
[[nodiscard]] EngineResult<nlohmann::json> same_font_family_style(const Command& command, const nlohmann::json& params);
[[nodiscard]] EngineResult<nlohmann::json> same_font_family_style_size(const Command& command,
                                                                       const nlohmann::json& params);
[[nodiscard]] EngineResult<nlohmann::json> same_font_size(const Command& command, const nlohmann::json& params);
[[nodiscard]] EngineResult<nlohmann::json> same_text_fill(const Command& command, const nlohmann::json& params);
[[nodiscard]] EngineResult<nlohmann::json> same_text_stroke(const Command& command, const nlohmann::json& params);
[[nodiscard]] EngineResult<nlohmann::json> object_point_text(const Command& command, const nlohmann::json& params);
[[nodiscard]] EngineResult<nlohmann::json> object_area_text(const Command& command, const nlohmann::json& params);
[[nodiscard]] EngineResult<nlohmann::json> object_brush_strokes(const Command& command, const nlohmann::json& params);
[[nodiscard]] EngineResult<nlohmann::json> object_bristle_brush_strokes(const Command& command,
                                                                        const nlohmann::json& params);
// Every anchor of the paths under the selection's roots, direct-selected;
// {anchors}.
[[nodiscard]] EngineResult<nlohmann::json> object_direction_handles(const Command& command,
                                                                    const nlohmann::json& params);

}  // namespace tarnolite_engine::cmd::docmenu
