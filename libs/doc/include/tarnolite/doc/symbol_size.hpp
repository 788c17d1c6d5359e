// The natural size of a symbol: symbol art is kept in a 20 × 20 box, and the
// size it had before is remembered in the document's "symbolSizes" entry.
#pragma once

#include <string_view>

#include "tarnolite/geom/affine.hpp"

namespace tarnolite_doc {

class Document;

// Scales the 20 × 20 art to the symbol's natural size (width / 20,
// height / 20); the identity for a symbol without a recorded size.
tarnolite_geom::Affine symbol_natural_xf(const Document& doc, std::string_view symbol);

}  // namespace tarnolite_doc
