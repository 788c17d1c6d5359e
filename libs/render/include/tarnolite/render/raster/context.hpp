// The CPU 2D rasteriser: a render context records drawing calls (fills,
// strokes, layers, clips) into a display list, and `rasterize` replays the
// list into a pixel buffer. With worker threads the buffer is cut into
// horizontal bands that the workers replay independently; every pixel depends
// only on the list and on its own device position, so the bytes are the same
// whatever the thread count. Every layer is sized to the device bounds of what
// it holds, and targets larger than the backend's surface limit are tiled.
//
// The context's state (transform, fill rule, paint and paint transform,
// operator, mix, aliasing) applies to the calls that follow; layers and clips
// nest and must all be popped before rasterising.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "tarnolite/geom/affine.hpp"
#include "tarnolite/geom/bez_path.hpp"
#include "tarnolite/geom/path_data.hpp"
#include "tarnolite/geom/rect.hpp"
#include "tarnolite/render/raster/pixmap.hpp"
#include "tarnolite/render/raster/raster_paint.hpp"

namespace tarnolite_render::raster {

// The control-point box of a path: a conservative box of everything it draws.
// None when the path has no point or a coordinate is not finite (such a path
// draws nothing).
std::optional<tarnolite_geom::Rect> control_box(const tarnolite_geom::BezPath& path);

// Settings of one rasterisation: a detail level and the quality mode (which
// asks the backend for its best anti-aliasing).
struct RasterSettings {
    std::int32_t level = 0;
    bool quality = false;
    // Leave out what opaque shapes drawn later replace byte for byte; off,
    // every shape is drawn whole (the same bytes, for checks and timings).
    bool skip_hidden = true;
};

class Context {
public:
    // A context of width × height device pixels (each side at most 65535)
    // that may use `threads` worker threads of its own when rasterising.
    Context(std::uint32_t width, std::uint32_t height, std::uint16_t threads = 0);
    Context(Context&&) noexcept;
    Context& operator=(Context&&) noexcept;
    ~Context();

    std::uint32_t width() const;
    std::uint32_t height() const;
    std::uint16_t threads() const;

    // Discards everything recorded (drawing, layers, clips) and the state.
    // The shares of the paths drawn are kept until the reset after, for a
    // recording that draws them again.
    void reset();

    // None anti-aliases; a threshold t covers a pixel fully when its coverage
    // exceeds t / 255 and not at all otherwise.
    void set_aliasing_threshold(std::optional<std::uint8_t> threshold);
    std::optional<std::uint8_t> aliasing_threshold() const;

    void set_transform(const tarnolite_geom::Affine& xf);
    const tarnolite_geom::Affine& transform() const;
    void set_fill_rule(tarnolite_geom::path::FillRule rule);
    tarnolite_geom::path::FillRule fill_rule() const;
    void set_paint(Paint paint);
    // Maps paint space to user space.
    void set_paint_transform(const tarnolite_geom::Affine& xf);
    void set_comp_op(CompOp op);
    void set_mix(Mix mix);

    void fill_path(const tarnolite_geom::BezPath& path);
    void fill_path(PathPtr path);
    // The same with `box` = `control_box(*path)`, for callers that keep it
    // with a path they draw again and again (the stroke below likewise).
    void fill_path(const PathPtr& path, const std::optional<tarnolite_geom::Rect>& box);
    void fill_rect(const tarnolite_geom::Rect& rect);
    // Widths and dashes are in user units (the transform applies to the pen).
    void stroke_path(const tarnolite_geom::BezPath& path, const StrokeStyle& style);
    void stroke_path(PathPtr path, const StrokeStyle& style);
    void stroke_path(const PathPtr& path, const StrokeStyle& style, const std::optional<tarnolite_geom::Rect>& box);

    // A layer; its clip uses the current transform and fill rule.
    void push_layer(Layer layer);
    // A clip-only layer: what follows is drawn inside the path (current
    // transform, fill rule and aliasing) until the matching pop.
    void push_clip(const tarnolite_geom::BezPath& path);
    void push_clip(PathPtr path);
    void pop();
    // Layers and clips open now.
    std::uint32_t depth() const;

    // Ends a batch of drawing; rasterising flushes by itself.
    void flush();

    // Replays the recording into `out` (width × height × 4 bytes, overwritten
    // starting from transparent black) as premultiplied RGBA. Every layer must
    // have been popped (an internal error otherwise).
    void rasterize(std::span<std::uint8_t> out, const RasterSettings& settings) const;
    Pixmap rasterize(const RasterSettings& settings) const;

    // Recorded commands (for tests and statistics).
    std::size_t command_count() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace tarnolite_render::raster
