// Artboard panel helpers shared with the paste commands.
#pragma once

#include <cstddef>

#include "tarnolite/geom/rect.hpp"

namespace tarnolite_doc {
class Document;
struct Artboard;
}

namespace tarnolite_engine::cmd::panelcmds {

// Appends a copy of `copied` at `rect` with the next artboard id, named
// "{name} copy" (or "{name} copy N" when taken); answers its index.
std::size_t push_artboard_copy(tarnolite_doc::Document& doc, const tarnolite_doc::Artboard& copied,
                               const tarnolite_geom::Rect& rect);

}  // namespace tarnolite_engine::cmd::panelcmds
