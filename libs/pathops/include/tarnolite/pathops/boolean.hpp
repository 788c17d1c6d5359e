// Boolean operations of two filled paths, and filled area.
#pragma once

#include <cstdint>
#include <expected>

#include "tarnolite/geom/path_data.hpp"
#include "tarnolite/pathops/arrangement.hpp"

namespace tarnolite_pathops::boolean {

enum class BoolOp : std::uint8_t { Union = 0, Intersection = 1, Difference = 2, Xor = 3 };

// a op b, each filled under its own rule, tidied at `tolerance`: non-crossing
// closed contours, holes running opposite to their outlines.
std::expected<PathData, ArrangementFailure> try_boolean(const PathData& a, FillRule rule_a, const PathData& b,
                                                        FillRule rule_b, BoolOp op, double tolerance);
// try_boolean at 0.01, the empty path in place of a failure.
PathData boolean(const PathData& a, FillRule rule_a, const PathData& b, FillRule rule_b, BoolOp op);
// The area the path fills under the rule (0 when it cannot be normalised).
double area(const PathData& path, FillRule rule);

}  // namespace tarnolite_pathops::boolean
