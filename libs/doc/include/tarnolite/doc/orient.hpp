// Orientation of an object's own bounding-box frame under transforms.
#pragma once

#include "tarnolite/geom/affine.hpp"

namespace tarnolite_doc::orient {

// The bounding-box angle (degrees) after `m`.
double transformed_angle(double angle, const tarnolite_geom::Affine& m);

}  // namespace tarnolite_doc::orient
