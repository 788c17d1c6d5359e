// The Object command group: transforms, arrangement, grouping, locking,
// hiding and isolation, and the helpers other groups share with them. Every
// change of the document runs inside one Session::edit; isolation is view
// state and no undo step.
#pragma once

#include <functional>
#include <optional>
#include <unordered_map>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/doc/node.hpp"
#include "tarnolite/doc/node_id.hpp"
#include "tarnolite/doc/sides.hpp"
#include "tarnolite/engine/engine_error.hpp"
#include "tarnolite/geom/affine.hpp"
#include "tarnolite/geom/rect.hpp"

namespace tarnolite_doc {
class Document;
}
namespace tarnolite_engine {
class Session;
}
namespace tarnolite_engine::cmd {
class Command;
}

namespace tarnolite_engine::cmd::object {

using Json = nlohmann::json;
using tarnolite_doc::node::NodeId;

// The options a transform hands to Node::transform_scaled with its matrix.
using TransformScaling = tarnolite_doc::node::ScaleOptions;

// ---- parameter reading shared by the group: a key counts only in an object
// params value; numbers of any JSON form; flags only as JSON booleans.
const Json* member(const Json& params, std::string_view key);
std::optional<double> number_of(const Json& params, std::string_view key);
std::optional<bool> flag_of(const Json& params, std::string_view key);

// The selection's roots in paint order; NoDocument without a document.
[[nodiscard]] EngineResult<std::vector<NodeId>> selected_roots(const Session& session);

// ---- transforms (transform.cpp)

// Duplicates the targets first with `copy`, applies the matrix to each
// target that exists in one undoable edit labelled `label`, remembers it for
// Transform Again and answers {ids}: the copies, or the targets as received.
[[nodiscard]] EngineResult<Json> apply_transform(Session& session, std::string_view label, std::vector<NodeId> targets,
                                                 const tarnolite_geom::Affine& matrix, const Json& params);
// `origin` when it is an array of two numbers, else the centre of the
// targets' oriented box; Message "selection has no bounds" without one.
[[nodiscard]] EngineResult<tarnolite_geom::Point> origin_of(const Session& session, const Json& params,
                                                            std::span<const NodeId> targets);
// `strokes` and `corners` (else the preferences), noted on the result.
TransformScaling scaling(Session& session, const Json& params);
// `patterns` (else the preference), noted when the targets paint a pattern.
[[nodiscard]] EngineResult<bool> transform_patterns(Session& session, const Json& params,
                                                    std::span<const NodeId> targets);
// Each id's own bounds in the given order; ids without bounds left out.
std::vector<std::pair<NodeId, tarnolite_geom::Rect>> items_bounds(const tarnolite_doc::Document& doc,
                                                                  std::span<const NodeId> ids, tarnolite_doc::BoundsKind kind);
// The `bounds` key: "preview" true, "geometric" false, absent the default.
[[nodiscard]] EngineResult<tarnolite_doc::BoundsKind> preview_bounds(const Json& params, bool fallback,
                                                                    const Command& command);

[[nodiscard]] EngineResult<Json> transform(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> move_cmd(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> rotate(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> scale(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> reflect(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> shear(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> transform_again(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> nudge(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> set_bounds(const Command& command, const Json& params);

// ---- compound paths and clipping masks (clipping.cpp)

// Makes the node a clipping path: paths (not guides), compound paths and
// text only; its paint goes (text runs lose theirs too).
[[nodiscard]] EngineResult<void> as_clipping_path(tarnolite_doc::node::Node& node);

[[nodiscard]] EngineResult<Json> compound_make(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> compound_release(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> clip_make(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> clip_release(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> edit_contents(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> edit_mask(const Command& command, const Json& params);

// ---- object properties (props.cpp)
[[nodiscard]] EngineResult<Json> set_props(const Command& command, const Json& params);

// ---- the Align panel (align.cpp)
[[nodiscard]] EngineResult<Json> align(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> distribute(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> distribute_spacing(const Command& command, const Json& params);

// ---- arrangement (arrange.cpp)

enum class Arrange : std::uint8_t { Front = 0, Forward = 1, Backward = 2, Back = 3 };

// The objects taken out of the tree by `replace_with`, by id.
using TakenNodes = std::unordered_map<NodeId, tarnolite_doc::node::NodePtr>;

// Takes the objects `ids` out of the tree (one pass per parent, so that many
// siblings cost one sweep of their list) and puts the node `make` builds
// from them where `anchor` was: in its parent, above every remaining sibling
// that was below it. Answers the new node's id.
[[nodiscard]] EngineResult<NodeId> replace_with(
    tarnolite_doc::Document& doc, std::span<const NodeId> ids, NodeId anchor,
    const std::function<EngineResult<tarnolite_doc::node::Node>(TakenNodes&)>& make);

// Wraps the objects (paint order) in a new group placed directly above the
// frontmost of them, in its parent; answers the group's id. Leaves the
// selection alone.
[[nodiscard]] EngineResult<NodeId> group_nodes(tarnolite_doc::Document& doc, std::span<const NodeId> ids);

[[nodiscard]] EngineResult<Json> bring_to_front(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> bring_forward(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> send_backward(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> send_to_back(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> send_to_current_layer(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> group(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> ungroup(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> lock(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> unlock_all(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> hide(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> show_all(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> isolate(const Command& command, const Json& params);
[[nodiscard]] EngineResult<Json> exit_isolation(const Command& command, const Json& params);

}  // namespace tarnolite_engine::cmd::object
