// What other command groups share with the selection commands: the anchor
// reference form, and the answer of the commands that select by id.
#pragma once

#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/doc/selection.hpp"
#include "tarnolite/engine/engine_error.hpp"

namespace tarnolite_engine {
class Session;
}

namespace tarnolite_engine::cmd::select {

// The anchor references of `[[subpath, anchor]…]`, in input order, repeats
// kept. A missing value or one that is not an array gives none; an element
// is taken only when it is an array whose first two elements are
// non-negative JSON integers (further elements ignored); others are skipped.
std::vector<tarnolite_doc::selection::AnchorRef> parse_refs(const nlohmann::json* value);

// {count, ids} of the active document's selection, ids in selection order.
[[nodiscard]] EngineResult<nlohmann::json> selection_result(const Session& session);

}  // namespace tarnolite_engine::cmd::select
