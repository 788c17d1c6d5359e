// Path operations of the stroke geometry: the segments a subpath draws and
// the anchors of a stroke's arrowheads. Used by StrokeLayer::bounds_on and
// StrokeLayer::hits (stroke.hpp); pure and never failing.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "tarnolite/doc/arrowhead.hpp"
#include "tarnolite/doc/stroke.hpp"
#include "tarnolite/geom/bez_path.hpp"
#include "tarnolite/geom/point.hpp"
#include "tarnolite/geom/segment.hpp"

namespace tarnolite_doc::reach {

// The segments of one subpath's elements without those that draw nothing:
// every control point equal to the start point exactly (a coordinate that is
// not a number counts as different).
std::vector<tarnolite_geom::PathSeg> drawn(std::span<const tarnolite_geom::PathEl> subpath);

struct HeadEnd {
    tarnolite_geom::Point at;
    // Outward unit direction: backward along the path at its start, forward
    // at its end.
    tarnolite_geom::Vec2 direction;
    appearance::StrokeEnd end = appearance::StrokeEnd::Start;
};

// The arrowhead anchors: the start of the first subpath and the end of the
// last, each only when that end has an arrowhead and that subpath is open and
// draws something. The path is not examined when neither end has one.
std::vector<HeadEnd> head_ends(const std::optional<appearance::Arrowhead>& start,
                               const std::optional<appearance::Arrowhead>& end,
                               std::span<const tarnolite_geom::PathEl> path);

}  // namespace tarnolite_doc::reach
