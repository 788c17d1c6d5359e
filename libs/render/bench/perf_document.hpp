// The synthetic document the performance budgets are measured on: `count`
// objects on a 1600 × 1200 artboard, cycling through stroked ellipses,
// rectangles at 80 % opacity and stroked stars, placed and coloured by a
// 64-bit xorshift generator seeded with 42. The benchmark programs and the
// comparison tool build it here so that every measurement draws the same art.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>

#include "tarnolite/doc/document.hpp"
#include "tarnolite/geom/affine.hpp"

namespace tarnolite_render_bench {

[[nodiscard]] std::expected<tarnolite_doc::Document, std::string> synthetic(std::size_t count);

// The view that centres the first artboard in width × height pixels with a
// 5 % margin (the identity when there is no artboard).
tarnolite_geom::Affine fit_view(const tarnolite_doc::Document& doc, std::uint32_t width, std::uint32_t height);

// The document's top-level art as one standalone SVG file of the artboard's
// size, viewed through `view` at width × height pixels.
std::string to_svg(const tarnolite_doc::Document& doc, std::uint32_t width, std::uint32_t height);

}  // namespace tarnolite_render_bench
