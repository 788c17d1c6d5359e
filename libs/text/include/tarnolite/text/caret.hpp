// Caret, selection and hit testing over a finished layout. Positions are byte
// offsets into the object's plain text; geometry is in the object's space.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "tarnolite/geom/point.hpp"
#include "tarnolite/text/text_layout.hpp"

namespace tarnolite_text {

// Top point and bottom point of the caret.
using CaretSegment = std::pair<tarnolite_geom::Point, tarnolite_geom::Point>;
// Corners: top-start, top-end, bottom-end, bottom-start.
using Quad = std::array<tarnolite_geom::Point, 4>;

CaretSegment caret_position(const TextLayout& layout, std::size_t byte);
std::size_t caret_horizontal(const TextLayout& layout, std::size_t byte, bool rightward);
std::size_t caret_vertical(const TextLayout& layout, std::size_t byte, std::int64_t delta, double x);
std::size_t byte_in_line(const TextLayout& layout, std::size_t line, double x);
double x_in_line(const TextLayout& layout, std::size_t line, std::size_t byte);
std::size_t line_home(const TextLayout& layout, std::size_t byte);
std::size_t line_end(const TextLayout& layout, std::size_t line);
std::size_t line_end_of(const TextLayout& layout, std::size_t byte);
std::vector<Quad> selection_quads(const TextLayout& layout, std::size_t a, std::size_t b);
std::size_t hit_byte(const TextLayout& layout, double x, double y);

// The index of the line holding the byte (the first line before any).
std::size_t line_of(const TextLayout& layout, std::size_t byte);

}  // namespace tarnolite_text
