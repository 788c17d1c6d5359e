// The per-draw state handed down the node tree.
#pragma once

#include "tarnolite/geom/affine.hpp"
#include "tarnolite/geom/rect.hpp"
#include "tarnolite/render/ink.hpp"
#include "tarnolite/render/render_options.hpp"

namespace tarnolite_doc {
class Document;
}

namespace tarnolite_render {

struct Frame {
    // The part of the document visible in the output, in document coordinates.
    tarnolite_geom::Rect region;
    // Document coordinates to device pixels.
    tarnolite_geom::Affine transform;
    // One device pixel in document units.
    double pixel = 1.0;
    const tarnolite_doc::Document* doc = nullptr;
    const RenderOptions* options = nullptr;
    ink::Ink ink;
    // The renderer's thread count is not 0 (cleared in offscreen and mask frames).
    bool threaded = false;
};

}  // namespace tarnolite_render
