// Angle snapping of directions and the nine reference points of a box.
// Angles are in degrees; in document coordinates (y down) atan2 measures
// clockwise on the page.
#pragma once

#include <cstddef>

#include "tarnolite/geom/point.hpp"
#include "tarnolite/geom/rect.hpp"

namespace tarnolite_geom {

// v turned to the nearest multiple of `step` degrees, its length kept. A
// vector shorter than 1e-9 is returned unchanged, and so is v when the step
// is 0 or the angles are not finite (no direction to snap to).
Vec2 constrain_angle(Vec2 v, double step);
// As constrain_angle, the allowed directions being base + k·step degrees
// counter-clockwise on the page from the positive x axis.
Vec2 constrain_angle_from(Vec2 v, double step, double base);
// One of the box's nine reference points: index 0 top-left, 1 top middle,
// 2 top-right, 3 to 5 the middle row, 6 to 8 the bottom row; indices above 8
// stay on the bottom row, their column still index mod 3.
Point reference_point(const Rect& rect, std::size_t index);

}  // namespace tarnolite_geom
