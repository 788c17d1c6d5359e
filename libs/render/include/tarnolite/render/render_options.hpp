// The options of one rendering. The defaults are those of a region rendering
// (`Renderer::render_region`).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "tarnolite/doc/node_id.hpp"
#include "tarnolite/render/anti_alias.hpp"

namespace tarnolite_render {

struct RenderOptions {
    // Render only this node's opacity mask, as opaque grey.
    std::optional<tarnolite_doc::node::NodeId> mask_of;
    // The object isolated for editing: objects off its ancestry are drawn at
    // half opacity.
    std::optional<tarnolite_doc::node::NodeId> isolated;
    // Nodes never drawn, with their descendants.
    std::vector<tarnolite_doc::node::NodeId> exclude;
    // Outline view: art as one-pixel hairlines, without paints or transparency.
    bool outline = false;
    // Straight-alpha RGBA filling the whole pixmap before any art.
    std::optional<std::array<std::uint8_t, 4>> background;
    // Every artboard painted opaque white before the art (not in outline view).
    bool fill_artboards = false;
    // Honour per-layer display settings (preview, image dimming, templates).
    bool layer_display = true;
    bool overprint_preview = false;
    // Clip the page to the union of the artboards.
    bool clip_to_artboards = false;
    // Leave out template layers and guides; ignore per-layer display settings.
    bool final_art = true;
    bool show_substitutions = false;
    bool placed_bitmaps = false;
    bool trace_views = false;
    // Image sampling: 0 low, 1 medium, 2 high.
    std::uint8_t image_quality = 1;
    bool high_quality = false;
    AntiAlias anti_alias = AntiAlias::Art;
    std::array<std::uint8_t, 3> overlay_color{79, 128, 255};
};

}  // namespace tarnolite_render
