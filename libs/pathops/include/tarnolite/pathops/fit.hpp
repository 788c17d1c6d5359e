// Least-squares fitting of cubic Bézier curves to ordered runs of sample
// points, with fixed end points and fixed end tangent directions, improved by
// Newton reparameterisation, and a recursive splitter that covers a long run
// with a chain of cubics staying within a tolerance.
//
// Tangents are used as given (expected to be unit vectors): the start tangent
// points from the first point into the curve, the end tangent along the
// direction of travel at the last point. Point and parameter lists have equal
// lengths; every function but `generate` needs at least two points.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "tarnolite/geom/point.hpp"
#include "tarnolite/geom/segment.hpp"

namespace tarnolite_pathops::fit {

using tarnolite_geom::CubicBez;
using tarnolite_geom::Point;
using tarnolite_geom::Vec2;

struct FitResult {
    CubicBez cubic;
    double error = 0.0;      // the largest |Q(uᵢ) − pᵢ|
    std::size_t index = 0;   // the sample with that error (n / 2 when all are 0)
};

// One least-squares solve for the two handle lengths at fixed parameters.
// No points give the cubic with all four points at the origin.
CubicBez generate(std::span<const Point> points, std::span<const double> params, Vec2 t1, Vec2 t2);
// Refines the given parameters in place (at most six accepted Newton rounds)
// and answers the best cubic seen.
FitResult fit_single_from(std::span<const Point> points, std::vector<double> params, Vec2 t1, Vec2 t2);
// fit_single_from with chord-length parameters.
FitResult fit_single(std::span<const Point> points, Vec2 t1, Vec2 t2);
// Appends to `out` a chain of cubics from the first point to the last that
// stays within `tolerance`, splitting at the worst sample (depth limit 40).
void fit_rec(std::span<const Point> points, Vec2 t1, Vec2 t2, double tolerance, std::vector<CubicBez>& out,
             unsigned depth);

}  // namespace tarnolite_pathops::fit
