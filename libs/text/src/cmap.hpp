// Choosing a face's character map subtable and looking characters up in it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "tarnolite/text/sfnt.hpp"

namespace tarnolite_text::fontdb::cmap {

struct Choice {
    sfnt::Bytes subtable;
    std::uint16_t format = 0;
    // A Windows symbol subtable (platform 3, encoding 0).
    bool symbol = false;
};

// The best Unicode subtable of a cmap table: full-repertoire Windows and
// Unicode subtables first, then BMP ones, then the Windows symbol subtable.
std::optional<Choice> choose(sfnt::Bytes cmap);

// The glyph the subtable gives the code, 0 when none.
std::uint32_t lookup(const Choice& choice, std::uint32_t code);

// The glyph of a character: the subtable's answer, and for a symbol subtable
// and a character below U+0100 without one, the answer for U+F000 plus it.
std::uint32_t glyph_of(const Choice& choice, std::uint32_t code);

// Every (code, glyph) the subtable lists with a glyph other than 0, codes
// within Unicode, in the subtable's order; at most 0x110000 pairs.
void for_each(const Choice& choice, const std::function<void(std::uint32_t, std::uint32_t)>& f);

}  // namespace tarnolite_text::fontdb::cmap
