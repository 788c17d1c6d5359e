// The character rules of Japanese composition, shared by shaping, line
// flowing and glyph emission: which glyphs stand upright in vertical text,
// which characters are Japanese letters, how much of a full-width bracket
// may be trimmed, and where kinsoku forbids a line break.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "tarnolite/doc/para_style.hpp"
#include "tarnolite/text/shape.hpp"

namespace tarnolite_text::layout {

bool stands_upright(const shape::SGlyph& glyph);
bool is_japanese_letter(char32_t c);
// Points that may be trimmed from the glyph's trailing (or leading) side.
std::optional<double> punct_half(const shape::SGlyph& glyph, bool trailing);
// Whether a line may break after glyph i.
bool kinsoku_allows(std::span<const shape::SGlyph> glyphs, std::size_t i, tarnolite_doc::text::Kinsoku rule);
// Whether `c` may start a line under the rule.
bool kinsoku_between(char32_t c, tarnolite_doc::text::Kinsoku rule);

}  // namespace tarnolite_text::layout
