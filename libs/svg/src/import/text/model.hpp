// The few operations of the text object model that building text needs.
#pragma once

#include <string>
#include <vector>

#include "tarnolite/doc/char_style.hpp"
#include "tarnolite/doc/stroke.hpp"
#include "tarnolite/doc/text_object.hpp"

namespace tarnolite_svg::import::text {

// Point text at (x, y) with one run of that text and style.
tarnolite_doc::text::TextObject point_object(double x, double y, std::string text,
                                             tarnolite_doc::text::CharStyle style);
// The styles become the per-paragraph styles (the first also the default),
// then their count follows the paragraphs.
void set_paragraph_styles(tarnolite_doc::text::TextObject& object, std::vector<tarnolite_doc::text::ParaStyle> styles);
// Pads the per-paragraph styles with copies of the last, or cuts them, to
// the number of paragraphs.
void normalize_paras(tarnolite_doc::text::TextObject& object);
// The character stroke as a stroke item, and back.
tarnolite_doc::appearance::StrokeLayer stroke_layer(const tarnolite_doc::text::CharStyle& style);
void set_stroke_layer(tarnolite_doc::text::CharStyle& style, const tarnolite_doc::appearance::StrokeLayer& layer);

}  // namespace tarnolite_svg::import::text
