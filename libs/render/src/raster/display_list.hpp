// The recorded form of a render context: drawing commands with the state they
// were issued under and their device bounds, layers and clips with the index
// of their matching pop. Replay (replay.cpp) turns it into pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "tarnolite/geom/affine.hpp"
#include "tarnolite/geom/path_data.hpp"
#include "tarnolite/render/raster/context.hpp"
#include "tarnolite/render/raster/raster_paint.hpp"

namespace tarnolite_render::raster::detail {

// A rectangle of whole device pixels, [x0, x1) × [y0, y1).
struct Box {
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;

    bool empty() const { return x1 <= x0 || y1 <= y0; }
    std::int32_t width() const { return x1 - x0; }
    std::int32_t height() const { return y1 - y0; }
    Box intersect(const Box& o) const;
    // The smallest box holding both; an empty box adds nothing.
    Box unite(const Box& o) const;
    bool operator==(const Box&) const = default;
};

// The device box of a user-space rectangle under `xf`, grown by `margin`
// pixels and limited to `limit`; empty when a coordinate is not finite.
Box device_box(const tarnolite_geom::Rect& user, const tarnolite_geom::Affine& xf, std::int32_t margin,
               const Box& limit);
// Whether the device image of a user rectangle reaches beyond the backend's
// coordinate range.
bool reaches_far(const tarnolite_geom::Rect& user, const tarnolite_geom::Affine& xf);

struct PaintState {
    // A solid paint, and its colour as our own scan conversion composites it
    // (solid_source); first, so that replay finds them on the line it reads
    // first.
    bool solid = false;
    std::uint32_t word = 0;
    Paint paint;
    // Paint space to user space.
    tarnolite_geom::Affine paint_xf;
};

// Paths, paints and stroke styles are held by the context that recorded the
// list (one share of each path drawn, one copy per change of paint, one per
// distinct style), and live until it is reset or destroyed; commands point at
// them.
struct DrawCmd {
    const tarnolite_geom::BezPath* path = nullptr;
    // Null for a fill.
    const StrokeStyle* stroke = nullptr;
    tarnolite_geom::Affine xf;
    const PaintState* paint = nullptr;
    Box bounds;
    tarnolite_geom::path::FillRule rule = tarnolite_geom::path::FillRule::NonZero;
    CompOp op = CompOp::SourceOver;
    Mix mix = Mix::Normal;
    std::optional<std::uint8_t> aliasing;
    // Device coordinates beyond what the backend holds (far_path.hpp).
    bool far = false;
    // Painted with an opaque solid colour (alpha 255 in `paint->word`): what
    // it covers wholly it replaces. At hand without following the pointer.
    bool opaque = false;
};

struct LayerCmd {
    Layer layer;
    tarnolite_geom::Affine xf;
    tarnolite_geom::path::FillRule rule = tarnolite_geom::path::FillRule::NonZero;
    std::optional<std::uint8_t> aliasing;
    // Where the clip path (or the whole context) reaches.
    Box clip_bounds;
    bool far = false;
    // What the layer's content covers, within `clip_bounds`; set at the pop.
    Box content;
    // Index of the matching pop.
    std::uint32_t end = 0;
};

struct ClipCmd {
    PathPtr path;
    tarnolite_geom::Affine xf;
    tarnolite_geom::path::FillRule rule = tarnolite_geom::path::FillRule::NonZero;
    std::optional<std::uint8_t> aliasing;
    Box bounds;
    bool far = false;
    std::uint32_t end = 0;
    // Something inside uses another operator than source-over or another mix
    // than normal, so it must see what lies below the clip.
    bool needs_backdrop = false;
};

struct PopCmd {};

using Command = std::variant<DrawCmd, LayerCmd, ClipCmd, PopCmd>;

struct DisplayList {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<Command> commands;
};

// Replays the list into `out` (RGBA, width × height × 4), using `threads`
// worker threads besides the caller.
void replay(const DisplayList& list, std::span<std::uint8_t> out, std::uint16_t threads,
            const RasterSettings& settings);

}  // namespace tarnolite_render::raster::detail
