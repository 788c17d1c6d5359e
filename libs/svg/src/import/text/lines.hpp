// Horizontal text as point text: explicit positions below the line start new
// lines, other explicit positions become targets reached by kerning, dx is
// extra space, vertical offsets in a line are baseline shifts, and the
// anchor becomes the justification (per line where lines differ).
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "import/text/runs.hpp"
#include "tarnolite/doc/para_style.hpp"

namespace tarnolite_svg::import::text {

struct Lines {
    // (cell index, x); the first is (0, x0).
    std::vector<std::pair<std::size_t, double>> starts;
    std::vector<std::pair<std::size_t, double>> targets;
    std::vector<Break> breaks;
    double x0 = 0.0;
    double y0 = 0.0;
};

Lines place_lines(std::vector<Cell>& cells, const std::vector<std::optional<double>>& x,
                  const std::vector<std::optional<double>>& y, const std::vector<double>& dx,
                  const std::vector<double>& dy);
// Fits the targets by kerning (at most four layouts, one more for an
// anchored text); may move the origin x.
void fit_positions(std::vector<Cell>& cells, Lines& lines, double anchor);
// One paragraph style per paragraph when the lines' anchors differ from the
// first character's; nothing otherwise.
std::vector<tarnolite_doc::text::ParaStyle> line_styles(const Lines& lines, const std::vector<double>& line_anchors,
                                                         double anchor);
tarnolite_doc::text::Justify justify_of(double anchor);

}  // namespace tarnolite_svg::import::text
