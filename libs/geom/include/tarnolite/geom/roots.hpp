// Real roots of low-degree polynomials, the numeric core of the curve module.
//
// Coefficients are given from the constant term up: c0 + c1·x + c2·x² + c3·x³.
// Roots are returned in ascending order; a multiple root is reported once
// unless rounding separates its copies.
// A polynomial that vanishes identically has no roots reported (every x is
// one); callers that care test for that case first.
#pragma once

#include "tarnolite/geom/inline_vec.hpp"

namespace tarnolite_geom {

using Roots = InlineVec<double, 3>;

// Real roots of c0 + c1·x (none when c1 is 0).
Roots solve_linear(double c0, double c1);
// Real roots of c0 + c1·x + c2·x², stable against cancellation; falls back to
// the linear case when c2 is negligible against the other coefficients.
Roots solve_quadratic(double c0, double c1, double c2);
// Real roots of the cubic, each polished by Newton steps to near machine
// precision; falls back to the quadratic case when c3 is negligible.
Roots solve_cubic(double c0, double c1, double c2, double c3);

}  // namespace tarnolite_geom
