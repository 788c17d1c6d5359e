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
void fill_area(const EdgeList& edges, const Box& box, ScanScratch& scratch, const PixelTarget& target,
               std::uint32_t src);

// Source-over of `src` (a premultiplied native ARGB32 word) onto `n` pixels
// through their coverage, with the 8-bit arithmetic of the backend's own
// compositing.
void composite_solid(std::uint32_t* dst, const std::uint8_t* alpha, std::int32_t n, std::uint32_t src);

// The premultiplied native ARGB32 word the backend makes of a colour whose
// channels are already whole 8-bit steps.
std::uint32_t solid_word(double r, double g, double b, double a);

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
