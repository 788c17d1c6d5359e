// The character attributes of a text run, as far as the node tree reads
// them: font, size and leading, and the fill and outline of the glyphs.
#pragma once

#include <optional>
#include <string>

#include "tarnolite/color/paint.hpp"
#include "tarnolite/doc/stroke.hpp"

namespace tarnolite_doc::text {

struct CharStyle {
    std::string font_family = "Source Sans 3";
    std::string font_style = "Regular";
    double size = 12.0;
    // Absent: automatic leading, 1.2 × size.
    std::optional<double> leading;
    tarnolite_color::Paint fill = tarnolite_color::Paint::solid(tarnolite_color::Color::rgb(0.0f, 0.0f, 0.0f));
    tarnolite_color::Paint stroke;
    double stroke_width = 0.0;
    appearance::LineCap stroke_cap = appearance::LineCap::Butt;
    appearance::LineJoin stroke_join = appearance::LineJoin::Miter;
    double stroke_miter_limit = 10.0;
    std::optional<appearance::Dash> stroke_dash;

    bool operator==(const CharStyle&) const = default;
};

}  // namespace tarnolite_doc::text
