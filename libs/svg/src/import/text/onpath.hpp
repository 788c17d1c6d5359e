// Text on a path and vertical text as on-path text objects.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/text/context.hpp"
#include "import/text/runs.hpp"
#include "tarnolite/geom/affine.hpp"
#include "tarnolite/geom/bez_path.hpp"

namespace tarnolite_svg::import::text {

// A transform list, or the identity when absent or unreadable.
tarnolite_geom::Affine parse_transform(std::optional<std::string_view> value);
// The textPath's path, or nothing after pushing the warning.
std::optional<tarnolite_geom::BezPath> resolve_text_path(xml::NodeId text_path, const xml::Document& doc,
                                                         std::string_view label, std::vector<std::string>& warnings);
double path_length(const tarnolite_geom::BezPath& path);
// The start fraction; changes the cells' extra space and baseline shifts.
double place_on_path(std::vector<Cell>& cells, const std::vector<double>& dx, const std::vector<double>& dy,
                     double anchor, xml::NodeId text_path, const Ctx& ctx, const tarnolite_geom::BezPath& path);
// The vertical line the text follows.
tarnolite_geom::BezPath place_vertical(std::vector<Cell>& cells, std::optional<double> x0, std::optional<double> y0,
                                       const std::vector<double>& dx, const std::vector<double>& dy, double anchor);

}  // namespace tarnolite_svg::import::text
