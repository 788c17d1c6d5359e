// Our own scan conversion for the common case of a frame: a solid paint
// composited source-over with the normal mix, filled or stroked without
// dashes. Going through the backend costs tens of microseconds per shape in
// fixed overhead, which a page of tens of thousands of small shapes cannot
// afford; this path costs little more than the pixels it touches.
//
// Non-zero fills and strokes take their coverage from exact areas
// (fill_area); even-odd fills are sampled like the backend's default
// anti-aliasing: 15 sub-rows per pixel row (an edge holds the sub-rows from
// ⌊15·y0⌋ up to ⌊15·y1⌋), each crossing an exact horizontal span measured in
// 1/256 of a pixel, summed in integers. Either way a pixel's value depends
// only on the shape and on the pixel's own position, never on the band or
// tile being drawn, so the bytes stay the same whatever the thread count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <span>
#include <vector>

#include "raster/display_list.hpp"
#include "raster/lanes.hpp"
#include "tarnolite/geom/affine.hpp"
#include "tarnolite/geom/bez_path.hpp"
#include "tarnolite/geom/path_data.hpp"
#include "tarnolite/geom/point.hpp"
#include "tarnolite/render/raster/raster_paint.hpp"

namespace tarnolite_render::raster::detail {

// An edge in device space with y0 < y1; `dir` is +1 when the outline ran
// downwards along it and −1 when it ran upwards.
// A plain aggregate (no member defaults), so that room for many is made
// without constructing each.
struct Edge {
    double x0;
    double y0;
    double x1;
    double y1;
    double dxdy;
    std::int32_t dir;
};

// An allocator whose `resize` leaves new plain elements unwritten: room is
// made first and filled after.
template <class T>
struct NoInit : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = NoInit<U>;
    };
    NoInit() = default;
    template <class U>
    NoInit(const NoInit<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// A shape's outline as device-space edges, with their extent.
struct EdgeList {
    std::vector<Edge, NoInit<Edge>> edges;
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
    // Some coordinate was not finite: nothing can be drawn from this list.
    bool broken = false;

    void clear();
    // The edges of a closed polygon, the last point joined to the first.
    void polygon(std::span<const tarnolite_geom::Point> points);
};

// One flattened subpath: its points [begin, end) and whether it was closed.
struct FlatRun {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool closed = false;
};

// A row's pixels [x0, x1) that a shape covers wholly.
struct InteriorSpan {
    std::int32_t y = 0;
    std::int32_t x0 = 0;
    std::int32_t x1 = 0;
};

// Working buffers reused from shape to shape by one band.
struct ScanScratch {
    std::vector<FlatRun> runs;
    std::vector<tarnolite_geom::Point> stroke_points;
    std::vector<tarnolite_geom::Vec2> units;
    std::vector<double> lengths;
    EdgeList edges;
    std::vector<std::uint32_t> order;
    std::vector<std::uint32_t> active;
    // Sub-rows each edge crosses, [first, second), for the sub-row scanner.
    std::vector<std::pair<std::int64_t, std::int64_t>> spans;
    std::vector<std::pair<double, std::int32_t>> crossings;
    std::vector<std::int32_t> cover;
    std::vector<std::int32_t> delta;
    std::vector<std::uint8_t> alpha;
    std::vector<float> area;
    std::vector<float> carry;
    std::vector<std::uint8_t> marks;
    std::vector<tarnolite_geom::Point> points;
    std::vector<tarnolite_geom::Point> polygon;
    std::vector<std::uint8_t> row_hidden;
    // Edge lists of shapes shared between bands, kept for reuse.
    std::vector<EdgeList> spare_edges;
    // What a band's opaque shapes hide (replay.cpp).
    std::vector<InteriorSpan> spans_inside;
    std::vector<std::uint32_t> opaque_picks;
    std::vector<std::uint32_t> hidden;
    std::vector<std::uint32_t> hidden_last;
    std::vector<double> left;
    std::vector<double> right;
};

// What a shape may leave alone because opaque shapes drawn after it in the
// same target will replace it: the pixels of a tile in groups of four,
// group g holding pixels 4·g to 4·g + 3, each group with the drawing
// position of the last shape that stores its colour over the whole group
// without reading what lies below (replay.cpp works them out). A shape at an
// earlier position need not touch the group: whatever it put there would be
// replaced byte for byte.
struct HiddenGroups {
    // Row-major from row `y0` and group `g0`, `stride` groups a row, with
    // room for three groups more past the last row's end.
    const std::uint32_t* values = nullptr;
    // Per row, the largest value in it.
    const std::uint32_t* row_last = nullptr;
    std::size_t stride = 0;
    std::int32_t g0 = 0;
    std::int32_t y0 = 0;
    // The drawing's own position: groups holding a larger one are hidden.
    std::uint32_t position = 0;

    // The values of row `y` when something in it is hidden, else null.
    const std::uint32_t* row(std::int32_t y) const {
        const auto r = static_cast<std::size_t>(y - y0);
        return row_last[r] > position ? values + r * stride : nullptr;
    }
    // Whether pixels [x0, x1) (x1 > x0) of a row from row() are all hidden;
    // four groups at a time (positions stay below 2³¹).
    bool covers(const std::uint32_t* row, std::int32_t x0, std::int32_t x1) const {
        std::int32_t g = (x0 >> 2) - g0;
        const std::int32_t last = ((x1 - 1) >> 2) - g0;
        for (; g + 3 <= last; g += 4)
            if (!lanes::all_above(row + g, position)) return false;
        for (; g <= last; ++g)
            if (row[g] <= position) return false;
        return true;
    }
};

// Device pixels' tolerance of curve flattening (the backend's default).
inline constexpr double FLATTEN_TOLERANCE = 0.1;

// The path mapped by `xf` into `out`, curves flattened; every subpath is closed.
void fill_edges(const tarnolite_geom::BezPath& path, const tarnolite_geom::Affine& xf, EdgeList& out,
                ScanScratch& scratch);

// The outline of a solid stroke of `path` mapped by `xf`, as positive
// polygons: one per segment, per join and per cap. False when the stroke
// needs what this stroker does not draw (a dash, a degenerate subpath with a
// visible cap); the caller then uses the backend.
bool stroke_edges(const tarnolite_geom::BezPath& path, const tarnolite_geom::Affine& xf, const StrokeStyle& style,
                  EdgeList& out, ScanScratch& scratch);

// Rasterises the edges within `box` and calls `row(y, x, n, alpha)` for each
// pixel row that has coverage, with the coverage bytes of pixels x … x+n−1.
template <class RowFn>
void scan(const EdgeList& edges, tarnolite_geom::path::FillRule rule, const Box& box, ScanScratch& scratch,
          RowFn&& row);

// Device pixels drawn into straight: pixel (x, y) of the frame is the native
// ARGB32 word at data + (y + dy)·stride + (x + dx)·4, for x + dx in
// [0, width) and y + dy in [0, height).
struct PixelTarget {
    std::uint8_t* data = nullptr;
    std::ptrdiff_t stride = 0;
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    std::uint32_t* at(std::int32_t x, std::int32_t y) const {
        return reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t{y + dy} * stride) + (x + dx);
    }
    // Whether every pixel of `box` lies in the target.
    bool holds(const Box& box) const;
};

// Source-over of `src` (a premultiplied native ARGB32 word) through the
// coverage of the edges under the non-zero rule, within `box` (which the
// target must hold), computed by exact area: each edge adds the area it
// bounds, cell by cell, per pixel row rather than per sub-row, and a pixel
// is covered by the magnitude of the sum. Exact wherever the outline does
// not cover a pixel twice (simple shapes; a stroke outline but where it folds
// over itself inside a join); axis-aligned edges come out as the backend's
// own exact box coverage.
// Pixels `hidden` names are left alone.
void fill_area(const EdgeList& edges, const Box& box, ScanScratch& scratch, const PixelTarget& target,
               std::uint32_t src, const HiddenGroups* hidden = nullptr);

// The pixels within `box` that a non-zero fill of `path` mapped by `xf`
// covers wholly, so that fill_area gives them a coverage of 255: into `out`,
// a span per row. Only worked out for one outline that goes down once and up
// once, as a convex one does (false otherwise, with `out` empty); a margin
// keeps the spans clear of rounding.
bool interior_spans(const tarnolite_geom::BezPath& path, const tarnolite_geom::Affine& xf, const Box& box,
                    ScanScratch& scratch, std::vector<InteriorSpan>& out);

// Source-over of `src` (a premultiplied native ARGB32 word) onto `n` pixels
// through their coverage, with the 8-bit arithmetic of the backend's own
// compositing.
void composite_solid(std::uint32_t* dst, const std::uint8_t* alpha, std::int32_t n, std::uint32_t src);

// The premultiplied native ARGB32 word the backend makes of a colour whose
// channels are already whole 8-bit steps.
std::uint32_t solid_word(double r, double g, double b, double a);

// A colour channel in whole 8-bit steps: the backend's own conversion
// truncates.
double whole_step(float v);

// The word a solid paint is composited with: its channels in whole steps.
std::uint32_t solid_source(const SolidPaint& solid);

// ---- template definition

namespace scan_detail {
void scan_rows(const EdgeList& edges, tarnolite_geom::path::FillRule rule, const Box& box, ScanScratch& scratch,
               void* context, void (*emit)(void*, std::int32_t, std::int32_t, std::int32_t, const std::uint8_t*));
}

template <class RowFn>
void scan(const EdgeList& edges, tarnolite_geom::path::FillRule rule, const Box& box, ScanScratch& scratch,
          RowFn&& row) {
    scan_detail::scan_rows(edges, rule, box, scratch, const_cast<void*>(static_cast<const void*>(&row)),
                           [](void* c, std::int32_t y, std::int32_t x, std::int32_t n, const std::uint8_t* a) {
                               (*static_cast<std::remove_reference_t<RowFn>*>(c))(y, x, n, a);
                           });
}

}  // namespace tarnolite_render::raster::detail
