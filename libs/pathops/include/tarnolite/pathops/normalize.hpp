// Normalisation and union: a path whose subpaths cross themselves and each
// other becomes non-crossing closed contours enclosing exactly what it fills
// under its fill rule; a list of paths, each under its own rule, becomes the
// outline of everything they fill together.
//
// Unlike the arrangement, normalisation does not contain an internal error
// of the sweep (`sweep::SweepError`): it aborts the operation and reaches the
// caller's guard. Failure values are only for non-finite coordinates and
// subpaths left open.
#pragma once

#include <expected>
#include <span>

#include "tarnolite/geom/bez_path.hpp"
#include "tarnolite/geom/path_data.hpp"
#include "tarnolite/pathops/arrangement.hpp"
#include "tarnolite/pathops/contour.hpp"

namespace tarnolite_pathops::boolean {

std::expected<sweep::ContourList, ArrangementFailure> normalize_bez(std::span<const PathEl> path, FillRule rule);
std::expected<PathData, ArrangementFailure> try_normalize(const PathData& path, FillRule rule);
PathData normalize(const PathData& path, FillRule rule);

struct UnionItem {
    const PathData* path = nullptr;
    FillRule fill_rule = FillRule::NonZero;
};

// The union of the items, each filled under its own rule; never fails (the
// empty path when nothing is filled or every normalisation failed).
PathData unite_all(std::span<const UnionItem> items);

}  // namespace tarnolite_pathops::boolean
