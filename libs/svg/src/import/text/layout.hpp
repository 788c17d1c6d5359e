// What the text builder reads of a text layout: glyph positions by cluster,
// the first line's ascent and descent, and the bounds. Text layout is not
// part of the program yet, so every layout is empty; the builder's results
// for an empty layout are defined (targets are skipped, widths are 0, the
// placeholder rectangle is 1 by 1 at the text's origin).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "tarnolite/doc/text_object.hpp"
#include "tarnolite/geom/rect.hpp"

namespace tarnolite_svg::import::text {

struct LaidGlyph {
    std::size_t run = 0;
    // Byte offset in the object's text where the glyph's cluster begins.
    std::size_t cluster = 0;
    double x = 0.0;
    double advance = 0.0;
};

struct LaidLine {
    double ascent = 0.0;
    double descent = 0.0;
};

struct TextLayout {
    std::vector<LaidGlyph> glyphs;
    std::vector<LaidLine> lines;
    std::optional<tarnolite_geom::Rect> bounds;
};

// The layout of a text object with its own options and the standard settings.
TextLayout layout(const tarnolite_doc::text::TextObject& object);

// Whether the bidirectional algorithm with an automatic base direction
// finds the paragraph right to left.
bool paragraph_is_rtl(std::string_view paragraph);

}  // namespace tarnolite_svg::import::text
