// Bidirectional ordering: per paragraph, the embedding level of every byte by
// the Unicode bidirectional algorithm; per line, the visual order of glyphs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "tarnolite/doc/para_style.hpp"
#include "tarnolite/text/shape.hpp"

namespace tarnolite_text::layout {

struct BidiParagraph {
    std::size_t start = 0;
    std::size_t end = 0;
    std::uint8_t level = 0;
};

// The analysis of one paragraph's text; byte offsets count from its start.
struct BidiAnalysis {
    std::vector<std::uint8_t> levels;
    // The bidi class of the character each byte belongs to (as the private
    // classifier numbers it), for the line rule that resets trailing white
    // space.
    std::vector<std::uint8_t> classes;
    std::vector<BidiParagraph> paragraphs;

    std::uint8_t level_at(std::size_t byte) const { return byte < levels.size() ? levels[byte] : 0; }
    bool any_odd() const;
};

// None when the text needs no bidirectional processing (every level 0).
std::optional<BidiAnalysis> para_bidi(std::string_view text,
                                      std::optional<tarnolite_doc::text::ParaDirection> direction);

// Indices into `glyphs` (a line's glyphs in logical order) from left to right.
std::vector<std::size_t> visual_order(const BidiAnalysis* analysis, std::size_t para_start, std::size_t line_start,
                                      std::size_t line_end, std::span<const shape::SGlyph> glyphs);

}  // namespace tarnolite_text::layout

namespace tarnolite_text {

bool paragraph_is_rtl(std::string_view text, std::optional<tarnolite_doc::text::ParaDirection> direction);
// The first paragraph's characters in visual order (indices in characters
// from its start) and whether it runs right to left; none for text that
// needs no bidirectional processing.
std::optional<std::pair<std::vector<std::size_t>, bool>> logical_order(std::string_view text);

}  // namespace tarnolite_text
