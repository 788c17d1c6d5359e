// The read-only view of the session that every tool call receives. It is
// built afresh for each call and refers to the session's state as it is at
// that call: a tool must not keep it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "tarnolite/doc/json_value.hpp"
#include "tarnolite/doc/node_id.hpp"
#include "tarnolite/doc/selection.hpp"
#include "tarnolite/doc/units.hpp"
#include "tarnolite/geom/point.hpp"
#include "tarnolite/tools/overlay.hpp"
#include "tarnolite/tools/paint_defaults.hpp"

namespace tarnolite_doc {
class Document;
}

namespace tarnolite_tools {

// The mapping from the host window's pixels to document space.
struct Viewport {
    // The document point at the top-left pixel.
    tarnolite_geom::Vec2 origin;
    // The document vectors of one pixel right and one pixel down.
    tarnolite_geom::Vec2 x_step;
    tarnolite_geom::Vec2 y_step;
    // The view's width and height in pixels.
    tarnolite_geom::Vec2 size;

    bool operator==(const Viewport&) const = default;
};

// What a tool reads of the active document's session record.
struct DocView {
    const tarnolite_doc::selection::Selection* selection = nullptr;
    std::optional<tarnolite_doc::node::NodeId> current_layer;
    // Where new objects go.
    std::optional<tarnolite_doc::node::NodeId> insertion_parent;
    // A pointer gesture is open on the document.
    bool interaction_open = false;
};

// No perspective plane widget is shown.
inline constexpr std::uint8_t NO_WIDGET = 255;

struct ToolContext {
    std::optional<tarnolite_doc::node::NodeId> isolated;
    // The gradient stop chosen in the Gradient panel, while it still applies.
    std::optional<std::size_t> selected_stop;
    // The Appearance panel's active item, while it applies to this selection.
    std::optional<std::size_t> appearance_item;
    std::optional<std::size_t> selected_point;
    // Absent when there is no window (headless use).
    std::optional<Viewport> viewport;
    const tarnolite_doc::Document* doc = nullptr;
    DocView state;
    const PaintDefaults* paint = nullptr;
    std::vector<double> construction_angles;
    std::uint64_t doc_uid = 0;
    std::uint64_t revision = 0;
    // Screen pixels per document point.
    double zoom = 1.0;
    double constrain_angle = 0.0;
    // Screen pixels.
    double selection_tolerance = 3.0;
    double snap_to_point_tolerance = 2.0;
    double hide_corner_widget_above = 177.0;
    double snapping_tolerance = 4.0;
    // The Eyedropper options group of the preferences.
    tarnolite_doc::JsonValue eyedropper;
    std::uint32_t anchor_size = 3;
    bool outline = false;
    bool smart_guides = true;
    // Ruler guides are shown and not locked: they can be hit and snapped to.
    bool guides_active = true;
    bool snap_to_grid = false;
    bool show_bounding_box = true;
    bool snap_to_pixel = false;
    bool snap_to_point = true;
    bool show_corner_widget = true;
    bool fill_active = true;
    bool preview_bounds = false;
    bool paste_plain = false;
    bool slices_hidden = false;
    bool slices_locked = false;
    bool auto_add_delete = true;
    bool object_selection_by_path = false;
    bool type_selection_by_path = false;
    bool double_click_isolates = true;
    bool ctrl_click_behind = false;
    bool highlight_anchors = true;
    bool handles_multiple = false;
    bool move_locked = false;
    bool pen_rubber_band = false;
    bool curvature_rubber_band = true;
    bool placeholder_text = true;
    bool alignment_guides = true;
    bool anchor_path_labels = true;
    bool measurement_labels = true;
    bool transform_guides = true;
    bool spacing_guides = true;
    // The view corner of the perspective plane widget (0 top left, 1 top
    // right, 2 bottom left, 3 bottom right), or NO_WIDGET.
    std::uint8_t widget_corner = NO_WIDGET;
    tarnolite_doc::Unit units = tarnolite_doc::Unit::Points;
    tarnolite_doc::Unit stroke_units = tarnolite_doc::Unit::Points;
    Rgb8 smart_guide_color{255, 61, 252};
};

}  // namespace tarnolite_tools
