// What the creation commands share: the readers of a placed rectangle and of
// anchors, the insertion of new art with the session's look, and the
// handlers the group's table lists.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/doc/node_kind.hpp"
#include "tarnolite/engine/command.hpp"
#include "tarnolite/geom/path_data.hpp"
#include "tarnolite/geom/rect.hpp"

namespace tarnolite_engine::cmd::create {

// `x`, `y`, `width`, `height` as required numbers in that order; a size that
// is not finite is "invalid size"; negative sizes extend left or up.
[[nodiscard]] EngineResult<tarnolite_geom::Rect> rect_of(const nlohmann::json& params, std::string_view command);

// The placement of a shape drawn with its top-left corner at the origin:
// a translation to the rectangle's corner, or, with a non-zero `rotation`
// (degrees, clockwise on the page, strictly a finite number), the turn about
// the rectangle's centre.
[[nodiscard]] EngineResult<tarnolite_geom::Affine> rect_transform(const tarnolite_geom::Rect& rect,
                                                                 const nlohmann::json& params,
                                                                 std::string_view command);

// One anchor {x, y, in?: [x, y], out?: [x, y], smooth?}; none when `x` or `y`
// is not a number. Smooth when asked or when its handles are geometrically
// smooth.
std::optional<tarnolite_geom::path::Anchor> anchor_from_json(const nlohmann::json& value);

// add_look with the look of new art from the current fill, stroke and width.
[[nodiscard]] EngineResult<nlohmann::json> add_art(Session& session, std::string_view label,
                                                   tarnolite_doc::node::NodeKind kind,
                                                   std::optional<std::string> name);

EngineResult<nlohmann::json> draw_mode(const Command& command, const nlohmann::json& params);
EngineResult<nlohmann::json> rectangle(const Command& command, const nlohmann::json& params);
EngineResult<nlohmann::json> ellipse(const Command& command, const nlohmann::json& params);
EngineResult<nlohmann::json> polygon(const Command& command, const nlohmann::json& params);
EngineResult<nlohmann::json> star(const Command& command, const nlohmann::json& params);
EngineResult<nlohmann::json> line(const Command& command, const nlohmann::json& params);
EngineResult<nlohmann::json> spiral(const Command& command, const nlohmann::json& params);
EngineResult<nlohmann::json> arc(const Command& command, const nlohmann::json& params);
EngineResult<nlohmann::json> rect_grid(const Command& command, const nlohmann::json& params);
EngineResult<nlohmann::json> polar_grid(const Command& command, const nlohmann::json& params);
EngineResult<nlohmann::json> path_create(const Command& command, const nlohmann::json& params);
EngineResult<nlohmann::json> flare(const Command& command, const nlohmann::json& params);
EngineResult<nlohmann::json> text_create(const Command& command, const nlohmann::json& params);

}  // namespace tarnolite_engine::cmd::create
