// Where the copies of a pattern's art fall: the repeat of brick tiles, the
// block after which a tiling repeats, and the offsets of the copies that
// reach into a rectangle.
#pragma once

#include <vector>

#include "tarnolite/doc/pattern_def.hpp"
#include "tarnolite/geom/point.hpp"
#include "tarnolite/geom/rect.hpp"

namespace tarnolite_doc::pattern {

// The smallest n from 1 to 23 for which n × offset lies within 1e-6 of a whole
// number, else 24.
unsigned brick_repeat(double offset);

// The offsets, in drawing order, at which a copy of the art (placed at
// offset − tile origin) reaches into `rect`; empty when the candidate grid
// would exceed 250,000 positions.
std::vector<tarnolite_geom::Vec2> offsets_covering(const PatternDef& pattern, const tarnolite_geom::Rect& rect);

// The width and height of the smallest block that repeats.
tarnolite_geom::Vec2 cell_size(const PatternDef& pattern);

}  // namespace tarnolite_doc::pattern
