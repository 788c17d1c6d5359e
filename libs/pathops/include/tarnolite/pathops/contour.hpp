// The contours the sweep answers for a region: closed Bézier paths that do
// not cross one another, each with the contour that immediately encloses it
// and a flag telling an outline from a hole. Every contour has the region on
// its right-hand side on the page (y down), so outlines run clockwise on the
// page (positive signed area) and holes the other way.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "tarnolite/geom/bez_path.hpp"

namespace tarnolite_pathops::sweep {

struct Contour {
    tarnolite_geom::BezPath path;
    std::optional<std::size_t> parent;  // index of the enclosing contour; none at top level
    bool hole = false;
};

using ContourList = std::vector<Contour>;

// One group per top-level contour, in list order: the contour followed depth
// first by everything nested in it, each contour directly followed by its own
// descendants, the children of one contour in list order.
std::vector<std::vector<std::size_t>> group_contours(const ContourList& contours);

}  // namespace tarnolite_pathops::sweep
