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
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/engine/engine_error.hpp"

namespace tarnolite_engine {
class Session;
}
namespace tarnolite_engine::cmd {
class Command;
}
namespace tarnolite_engine::cmd::clipboard {
struct Clipboard;
}
namespace tarnolite_engine::cmd::clipboard::resources {
struct SwatchChoices;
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

// ---- copy, cut and paste (copy_paste.cpp)

// Where a paste puts the copies; each mode's label names its undo step.
enum class PasteMode : std::uint8_t { Paste, InFront, InBack, InPlace, AllArtboards, Library };
std::string_view paste_label(PasteMode mode);

// `edit.copy`: the selection's roots, back to front, with their resources.
[[nodiscard]] EngineResult<nlohmann::json> copy(const Command& command, const nlohmann::json& params);
// `edit.cut`: copy, then Clear (its step and answer).
[[nodiscard]] EngineResult<nlohmann::json> cut(const Command& command, const nlohmann::json& params);
// The paste commands: the clipboard is lent to `paste_clip` and put back.
[[nodiscard]] EngineResult<nlohmann::json> paste(const Command& command, const nlohmann::json& params, PasteMode mode);
[[nodiscard]] EngineResult<nlohmann::json> paste_plain(const Command& command, const nlohmann::json& params);
[[nodiscard]] EngineResult<nlohmann::json> paste_in_front(const Command& command, const nlohmann::json& params);
[[nodiscard]] EngineResult<nlohmann::json> paste_in_back(const Command& command, const nlohmann::json& params);
[[nodiscard]] EngineResult<nlohmann::json> paste_in_place(const Command& command, const nlohmann::json& params);
[[nodiscard]] EngineResult<nlohmann::json> paste_on_all_artboards(const Command& command, const nlohmann::json& params);
// One paste of `clip` into the active document as one undoable edit:
// {ids, artboard, added, merged, renamed}.
[[nodiscard]] EngineResult<nlohmann::json> paste_clip(Session& session, const nlohmann::json& params, PasteMode mode,
                                                      const clipboard::Clipboard& clip,
                                                      const clipboard::resources::SwatchChoices& choices);
// Place from Library: `clip` centred on (x, y), every conflict merged.
[[nodiscard]] EngineResult<nlohmann::json> place_clip(Session& session, const clipboard::Clipboard& clip, double x,
                                                      double y);

// `edit.clear`
[[nodiscard]] EngineResult<nlohmann::json> clear(const Command& command, const nlohmann::json& params);
// `edit.duplicate`
[[nodiscard]] EngineResult<nlohmann::json> duplicate(const Command& command, const nlohmann::json& params);

// `file.close`
[[nodiscard]] EngineResult<nlohmann::json> file_close(const Command& command, const nlohmann::json& params);
// `document.activate`
[[nodiscard]] EngineResult<nlohmann::json> doc_activate(const Command& command, const nlohmann::json& params);

}  // namespace tarnolite_engine::cmd::edit
