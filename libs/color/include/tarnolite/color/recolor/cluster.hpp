// Weighted k-means of colours in a Lab space in which lightness counts half,
// seeded by farthest-point selection from the heaviest colour. Reduce Colors
// merges recolour rows with it.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "tarnolite/color/color.hpp"

namespace tarnolite_color::recolor {

// Groups of indices into `colors`: every index in exactly one group, indices
// ascending within a group, groups ordered by their first index. At most
// max(groups, 1) groups and never more than there are distinct colours; empty
// for no colours. Weights below 0.000001 (or NaN) count as 0.000001, missing
// ones as 1.
std::vector<std::vector<std::size_t>> cluster(std::span<const Color> colors, std::span<const float> weights,
                                              std::size_t groups);

}  // namespace tarnolite_color::recolor
