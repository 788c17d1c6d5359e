// A list of colours to snap to by CIEDE2000 difference: recolouring limited
// to a swatch library or to the document's swatches.
#pragma once

#include <vector>

#include "tarnolite/color/color.hpp"

namespace tarnolite_color::recolor {

struct PaletteEntry {
    Color color{};
    // Taken when the entry was added; never recomputed.
    Lab lab{};
    bool operator==(const PaletteEntry&) const = default;
};

struct Palette {
    std::vector<PaletteEntry> entries{};

    // Appends the colour with its Lab value from the active colour management.
    void add(const Color& color);
    // A copy of the nearest entry's colour (the earlier one on a tie), in the
    // entry's model; the colour itself for an empty palette.
    Color nearest(const Color& color) const;
};

}  // namespace tarnolite_color::recolor
