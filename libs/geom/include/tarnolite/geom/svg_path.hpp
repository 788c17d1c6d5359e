// Reading SVG path data ("M10 10 h 20 a5 5 0 0 1 5 5 z") into an element
// list: the whole standard syntax, absolute and relative commands, implicit
// repeats, the shorthand curves and elliptical arcs (as cubic curves).
//
// Contract: strict. Any text that is not well-formed path data is refused
// with a short description naming the byte offset, never a partial path;
// empty text (or only blanks) is a valid, empty path. The reader never
// fails on any bytes otherwise, and its work is linear in the text's length.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "tarnolite/geom/bez_path.hpp"

namespace tarnolite_geom {

// The elements of the path data, or the description of the first fault.
// A drawing command after a close starts a new contour at the closed
// contour's start, so every contour begins with a move-to.
[[nodiscard]] std::expected<BezPath, std::string> parse_svg_path(std::string_view text);

}  // namespace tarnolite_geom
