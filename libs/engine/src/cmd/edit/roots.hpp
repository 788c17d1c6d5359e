// The objects a command acts on as wholes, and copies left in place.
//
// `roots_of` turns a list of ids (usually the selection) into the objects a
// command should handle whole: a member of a compound path stands for the
// compound path, an object whose ancestor is also listed goes with that
// ancestor, and layers and ids that name nothing drop out. The order of the
// list is kept; only repeats standing next to each other count once.
//
// `duplicate_in` copies objects under fresh ids, carries the copies by a
// matrix and places each directly above its source; transform commands that
// leave a copy use it.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "tarnolite/doc/node_id.hpp"
#include "tarnolite/engine/engine_error.hpp"
#include "tarnolite/geom/affine.hpp"

namespace tarnolite_doc {
class Document;
}
namespace tarnolite_doc::selection {
struct Selection;
}
namespace tarnolite_engine {
class Session;
}

namespace tarnolite_engine::cmd::edit {

// Where a listed object hangs: its parent (none at the top level) and index
// there, whether it is a layer, whether its parent is a compound path, and
// whether a proper ancestor is listed too (a listed layer counts only with
// `layers_cover`).
struct Place {
    std::optional<tarnolite_doc::node::NodeId> parent;
    std::size_t index = 0;
    bool layer = false;
    bool in_compound = false;
    bool covered = false;
};

// One walk of the whole document for many ids at once, where looking each
// up would cost more; ids naming nothing are left out (the first node in
// pre-order carrying an id answers for it).
[[nodiscard]] std::unordered_map<tarnolite_doc::node::NodeId, Place> places_of(
    const tarnolite_doc::Document& doc, const std::unordered_set<tarnolite_doc::node::NodeId>& listed, bool layers_cover);

[[nodiscard]] std::vector<tarnolite_doc::node::NodeId> roots_of(const tarnolite_doc::Document& doc,
                                                              std::span<const tarnolite_doc::node::NodeId> ids);

// roots_of the active document's selection in paint order (back to front);
// NoDocument without an active document.
[[nodiscard]] EngineResult<std::vector<tarnolite_doc::node::NodeId>> selected_roots(const Session& session);

// Copies each object of `ids` (ids naming nothing are skipped) under fresh
// ids, applies `matrix` with stroke widths scaled, inserts the copy directly
// above its source, then selects the copies in order. Runs inside the
// caller's edit; answers the copies' ids.
[[nodiscard]] EngineResult<std::vector<tarnolite_doc::node::NodeId>> duplicate_in(
    tarnolite_doc::Document& doc, tarnolite_doc::selection::Selection& selection,
    std::span<const tarnolite_doc::node::NodeId> ids, const tarnolite_geom::Affine& matrix);

}  // namespace tarnolite_engine::cmd::edit
