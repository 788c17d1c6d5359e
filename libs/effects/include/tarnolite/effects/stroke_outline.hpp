// The area a stroke item paints along a path, as one clean filled path:
// the stroke's band (width, caps, joins, miter limit) merged into a region,
// and for inside or outside alignment on a closed path the half that lies
// in or outside the path's filled area.
//
// Solid strokes only so far: dashes, width profiles and arrowheads draw
// shapes this module does not make yet; `unsupported` names them so callers
// can refuse instead of answering a wrong outline.
#pragma once

#include <optional>
#include <string_view>

#include "tarnolite/doc/stroke.hpp"
#include "tarnolite/geom/path_data.hpp"

namespace tarnolite_effects::stroke::outline {

// The curve tolerance of outlines made for writing and for path operations.
inline constexpr double TOLERANCE = 0.01;

// True when a dash pattern changes what the stroke paints: every value finite
// and not negative, and one above 0.
bool dash_in_effect(const tarnolite_doc::appearance::StrokeLayer& stroke);

// What of the stroke this module cannot outline yet ("dashes", "width
// profiles", "arrowheads"), or none.
std::optional<std::string_view> unsupported(const tarnolite_doc::appearance::StrokeLayer& stroke);

// The filled region the stroke paints; empty when the width is not a finite
// number above 0 or the path has no anchors.
tarnolite_geom::path::PathData outline_region(const tarnolite_geom::path::PathData& path,
                                              tarnolite_geom::path::FillRule rule,
                                              const tarnolite_doc::appearance::StrokeLayer& stroke);

}  // namespace tarnolite_effects::stroke::outline
