// Helpers of the drawing and reshaping edits that other command groups use:
// a path replaced by its pieces, and the `{ids}` answer.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/doc/node_id.hpp"
#include "tarnolite/engine/engine_error.hpp"
#include "tarnolite/geom/path_data.hpp"

namespace tarnolite_doc {
class Document;
}

namespace tarnolite_engine::cmd::draw2 {

// The path or compound path `id` takes the first piece as its geometry
// (keeping its id, place and properties, its live shape dropped); each
// further piece becomes a copy of it under a new id, inserted directly above
// the previous one. No pieces removes the object. Answers the ids holding the
// pieces, in piece order.
[[nodiscard]] EngineResult<std::vector<tarnolite_doc::node::NodeId>> replace_with_pieces(
    tarnolite_doc::Document& doc, tarnolite_doc::node::NodeId id, std::vector<tarnolite_geom::path::PathData> pieces);

// Cuts the contours as outlines where `erase` holds: every segment is
// sampled at 24 steps, each change of the predicate along it is located by
// 30 bisection steps, the contours are split there and the runs where it
// holds are dropped (a lone anchor whose point satisfies it is dropped too).
// The remaining parts, or nothing when nothing changed.
std::optional<std::vector<tarnolite_geom::path::SubPath>> erase_outline(
    std::span<const tarnolite_geom::path::SubPath> contours, const std::function<bool(tarnolite_geom::Point)>& erase);

// The path split into separate paths, each an outer contour with the holes
// that lie directly inside it, outer contours in their order.
std::vector<tarnolite_geom::path::PathData> components(const tarnolite_geom::path::PathData& path);

// {"ids": [...]}
nlohmann::json ids_json(std::span<const tarnolite_doc::node::NodeId> ids);

}  // namespace tarnolite_engine::cmd::draw2
