// Where the drawing of later subsystems plugs into the renderer: object and
// raster effects, live objects, brushes, the pattern-editing copies, stroke
// outlines, clip outlines of text and several shapes, symbol tinting and the
// ink passes of proofing. Each hook is installed once at start-up, before any
// rendering; while one is absent the renderer draws what it can without it
// (described with each hook).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "tarnolite/doc/node.hpp"
#include "tarnolite/geom/bez_path.hpp"
#include "tarnolite/geom/rect.hpp"
#include "tarnolite/render/frame.hpp"

namespace tarnolite_doc::pattern {
struct PatternDef;
}

namespace tarnolite_render {

class Renderer;
namespace raster {
class Context;
}

// A stroke's path with the arrowheads taken off, and the arrowheads as
// filled shapes.
struct StrokePieces {
    tarnolite_geom::BezPath path;
    std::vector<tarnolite_geom::BezPath> pieces;
};

// One slice of a gradient stroke: its polygon, the linear gradient paint it
// shows and its rectangle.
struct GradientSlice {
    tarnolite_geom::BezPath path;
    tarnolite_color::Paint paint;
    tarnolite_geom::Rect rect;
};

struct RenderHooks {
    using NodePtr = tarnolite_doc::node::NodePtr;

    // Objects whose own effects must be applied. Absent: effects are ignored
    // and the object is drawn plainly.
    std::function<void(Renderer&, raster::Context&, const Frame&, const NodePtr&, bool cacheable)> draw_object_fx;
    // Bounds of a node with its effects. Absent: bounds without effects.
    std::function<std::optional<tarnolite_geom::Rect>(const tarnolite_doc::node::Node&)> cull_bounds;
    // Blends, envelopes, meshes, repeats and placed documents. Absent: they
    // draw nothing.
    std::function<void(Renderer&, raster::Context&, const Frame&, const NodePtr&)> draw_live_body;
    // A brushed stroke; false when the brush drew nothing. Absent: the stroke
    // is drawn plainly.
    std::function<bool(Renderer&, raster::Context&, const Frame&, const tarnolite_doc::node::Node&,
                       const tarnolite_geom::BezPath&, const tarnolite_doc::appearance::StrokeLayer&)>
        draw_brush;
    // The repeated copies around a pattern being edited. Absent: no copies.
    std::function<void(Renderer&, raster::Context&, const Frame&, const tarnolite_doc::pattern::PatternDef&,
                       const tarnolite_doc::node::ChildList&)>
        draw_pattern_copies;
    // Arrowheads taken off a stroke. Absent: no arrowheads.
    std::function<StrokePieces(const tarnolite_geom::BezPath&, const tarnolite_doc::appearance::StrokeLayer&)>
        stroke_pieces;
    // A stroke's outline (dashes, caps, joins, width profile), filled
    // non-zero. Absent: the rasteriser strokes the path itself (no width
    // profile), and nothing is cached.
    std::function<tarnolite_geom::BezPath(const tarnolite_geom::BezPath&, const tarnolite_doc::appearance::StrokeLayer&,
                                          double width, double tolerance)>
        line_outline;
    // Slices of a gradient stroke along or across it. Absent: such strokes are
    // painted with the gradient over the stroke box.
    std::function<std::vector<GradientSlice>(const tarnolite_geom::BezPath&, tarnolite_geom::path::FillRule,
                                             const tarnolite_doc::appearance::StrokeLayer&, double tolerance,
                                             double margin, double overlap)>
        gradient_slices;
    // Text as clip shapes. Absent: text does not clip.
    tarnolite_doc::node::TextOutliner outline_text;
    // The union of several clip shapes. Absent: the shapes' paths are joined
    // and filled non-zero.
    tarnolite_doc::node::ClipCombiner unite;
    // A symbol's art tinted as an instance's appearance asks. Absent: untinted.
    std::function<tarnolite_doc::node::Node(const tarnolite_doc::node::Node& art,
                                            const tarnolite_doc::node::Node& instance)>
        instance_art;
    // Combines the two ink passes (CMY, K) of a rendering into its pixels:
    // colour when `coverage` is off, ink coverage bytes (C, M, Y, K) when on.
    // Absent: a single colour pass is drawn and ink coverage comes back empty.
    std::function<std::vector<std::uint8_t>(const tarnolite_doc::Document&, std::vector<std::uint8_t> cmy,
                                            std::vector<std::uint8_t> k, bool coverage)>
        combine_inks;
};

// The process-wide hooks.
RenderHooks& hooks();

}  // namespace tarnolite_render
