// The Select command group: selecting objects by id, by kind and by place,
// the key object, Reselect, and anchors of paths. Every change goes through
// Session::select, so none of these is an undo step or modifies the document.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/doc/node_id.hpp"
#include "tarnolite/engine/engine_error.hpp"

namespace tarnolite_doc {
class Document;
}
namespace tarnolite_doc::node {
struct Node;
}
namespace tarnolite_engine {
class Session;
class DocState;
}
namespace tarnolite_engine::cmd {
class Command;
}

namespace tarnolite_engine::cmd::select {

using Json = nlohmann::json;

// A JSON integer of at least 0.
std::optional<std::uint64_t> non_negative_integer(const Json& value);

// The objects select.all, select.allOnArtboard and select.inverse choose
// from: the isolated container's visible, unlocked children (sublayers
// opened) while one is isolated, else the selectable art of the editable
// top-level layers.
std::vector<tarnolite_doc::node::NodeId> candidates(const DocState& state);

// ---- objects (objects.cpp)
[[nodiscard]] EngineResult<Json> all(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> all_on_artboard(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> none(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> reselect(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> inverse(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> next_above(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> next_below(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> set(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> add(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> toggle(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> key(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> clipping_masks(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> text_objects(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> stray_points(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> open_paths(const Command& command, const Json& params);

// Selects every node of the visible, unlocked top-level layers (template
// layers too, whole subtrees in pre-order) that `test` takes; {count}.
[[nodiscard]] EngineResult<Json> by_kind(Session& session,
                                         const std::function<bool(const tarnolite_doc::node::Node&)>& test);

// ---- Select Same (same.cpp)
[[nodiscard]] EngineResult<Json> same_fill(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> same_stroke(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> same_weight(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> same_fill_and_stroke(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> same_opacity(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> same_blend(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> same_appearance(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> same_shape(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> same_layers(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> same_graphic_style(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> same_attribute(const Command& command, const Json& params);

// ---- anchors (anchors.cpp)
[[nodiscard]] EngineResult<Json> anchors(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> anchors_many(const Command& command, const Json& params);

}  // namespace tarnolite_engine::cmd::select
