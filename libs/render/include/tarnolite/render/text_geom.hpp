// Text as the renderer draws it: a text object's glyph outlines grouped by
// run, the highlight boxes of missing fonts and substituted glyphs, and the
// placements of its inline graphics, all in the object's own space.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "tarnolite/geom/affine.hpp"
#include "tarnolite/geom/bez_path.hpp"
#include "tarnolite/geom/rect.hpp"

namespace tarnolite_doc::text {
struct TextObject;
}

namespace tarnolite_render {

struct TextGeom {
    // One path per run: its glyphs, underlines and strikethroughs.
    std::vector<std::shared_ptr<const tarnolite_geom::BezPath>> run_paths;
    std::shared_ptr<const tarnolite_geom::BezPath> all;
    tarnolite_geom::BezPath missing_boxes;
    tarnolite_geom::BezPath substituted_boxes;
    // (run index, placement) of each inline graphic.
    std::vector<std::pair<std::uint32_t, tarnolite_geom::Affine>> inlines;
    tarnolite_geom::Rect bounds;
};

// Lays the text out and gathers its geometry; with a device transform glyphs
// are moved onto whole pixels under it.
TextGeom text_geom_snapped(const tarnolite_doc::text::TextObject& text,
                           const std::optional<tarnolite_geom::Affine>& device);

}  // namespace tarnolite_render
