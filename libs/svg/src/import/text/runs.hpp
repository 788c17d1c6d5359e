// Characters with their styles into text runs, and pen positions read back
// from a layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "import/text/layout.hpp"
#include "import/text/pending.hpp"
#include "tarnolite/doc/text_object.hpp"

namespace tarnolite_svg::import::text {

struct Cell {
    tarnolite_doc::text::CharStyle style;
    std::optional<std::size_t> fill_ref;
    std::optional<std::size_t> stroke_ref;
    // Extra space after the character, user units; becomes kerning.
    double extra = 0.0;
    std::uint32_t ch = 0;
    bool stroke_first = false;
};

struct Break {
    std::size_t index = 0;
    std::size_t count = 1;
    double leading = 0.0;
};

struct Assembled {
    std::vector<tarnolite_doc::text::TextRun> runs;
    std::vector<RefPair> refs;
    std::vector<std::size_t> offsets;
};

// The cell's style as written out: a finite baseline shift, extra space as
// kerning.
tarnolite_doc::text::CharStyle styled(const Cell& cell);
Assembled assemble(const std::vector<Cell>& cells, const std::vector<Break>& breaks);
void push(std::vector<tarnolite_doc::text::TextRun>& runs, std::vector<RefPair>& refs, std::uint32_t ch,
          tarnolite_doc::text::CharStyle style, const RefPair& pair);
tarnolite_doc::text::TextObject with_runs(std::vector<tarnolite_doc::text::TextRun> runs);
tarnolite_doc::text::TextObject point_text(const std::vector<Cell>& cells);
// Pen start and end of each byte offset; absent where no glyph begins there.
std::pair<std::vector<std::optional<double>>, std::vector<std::optional<double>>> pens(
    const std::vector<LaidGlyph>& glyphs, const std::vector<std::size_t>& offsets);

}  // namespace tarnolite_svg::import::text
