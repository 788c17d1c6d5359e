// The cut commands: Line Cut, Rectangle Cut and Mirror & Cut share one
// driver that picks the targets, asks a per-target operation for pieces,
// swaps the pieces in as one undo step and reports {ids, removed}.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/engine/command.hpp"
#include "tarnolite/geom/path_data.hpp"
#include "tarnolite/geom/point.hpp"

namespace tarnolite_engine::cmd::cut {

// Point parameters beyond this magnitude are refused.
inline constexpr double MAX_COORDINATE = 10'000'000.0;

// The answer for one target: nothing (left as it is), or its pieces (none:
// the target is deleted).
using Pieces = std::optional<std::vector<tarnolite_geom::path::PathData>>;
using CutOperation = std::function<Pieces(const tarnolite_geom::path::PathData&, tarnolite_geom::path::FillRule)>;

// [x, y] (further elements ignored): "missing point `{key}` ([x, y])" or
// "`{key}` is out of range", as the command's InvalidParams.
[[nodiscard]] EngineResult<tarnolite_geom::Point> point_req(const nlohmann::json& params, std::string_view key,
                                                          const Command& command);
// One closed contour through the four corners.
tarnolite_geom::path::PathData polygon(const std::array<tarnolite_geom::Point, 4>& corners);
// The part of the path inside the clip (non-zero), at 0.01; empty when the
// operation fails or the part's area is at most 1e-6.
tarnolite_geom::path::PathData intersect(const tarnolite_geom::path::PathData& path, tarnolite_geom::path::FillRule rule,
                                         const tarnolite_geom::path::PathData& clip);
// A polygon covering everything of the target on the side `n` of the line
// through `origin` along `d`.
tarnolite_geom::path::PathData cover_polygon(tarnolite_geom::Point origin, tarnolite_geom::Vec2 d, tarnolite_geom::Vec2 n,
                                             const tarnolite_geom::path::PathData& target);
bool has_anchor(const tarnolite_geom::path::PathData& path);

[[nodiscard]] EngineResult<nlohmann::json> run_cut(const Command& command, std::string_view label,
                                                   const CutOperation& operation);

EngineResult<nlohmann::json> line_cut(const Command& command, const nlohmann::json& params);
EngineResult<nlohmann::json> rect_cut(const Command& command, const nlohmann::json& params);
EngineResult<nlohmann::json> mirror_cut(const Command& command, const nlohmann::json& params);

}  // namespace tarnolite_engine::cmd::cut
