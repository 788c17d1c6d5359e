#include "tarnolite/geom/hit.hpp"

#include <cmath>
#include <limits>

namespace tarnolite_geom::hit {

bool fill_contains(std::span<const PathEl> elements, path::FillRule rule, Point p) {
    const int w = winding(elements, p);
    return rule == path::FillRule::EvenOdd ? (w % 2 != 0) : (w != 0);
}

double distance_to_outline(std::span<const PathEl> elements, Point p) {
    double best = std::numeric_limits<double>::infinity();
    SegmentWalk walk(elements);
    while (const auto seg = walk.next()) {
        // Lines and quadratics exactly, cubics to 1e-9.
        const double d2 = nearest(*seg, p, 1e-9).distance_sq;
        if (d2 < best) best = d2;  // a NaN is passed over
    }
    return std::sqrt(best);
}

bool stroke_contains(std::span<const PathEl> elements, double width, double tolerance, Point p) {
    const double r = width * 0.5 + tolerance;
    const Rect box = bounding_box(elements);
    if (!(box.x0 - r <= p.x && p.x < box.x1 + r && box.y0 - r <= p.y && p.y < box.y1 + r)) return false;
    return distance_to_outline(elements, p) <= r;
}

bool intersects_rect(const path::PathData& path, const Rect& rect) {
    const std::optional<Rect> bounds = path.bounds();
    if (!bounds) return false;
    if (bounds->width() != 0.0 && bounds->height() != 0.0) {
        // Disjoint or only touching: the overlap has no area.
        const Rect overlap = bounds->intersect(rect);
        if (!(overlap.width() > 0.0 && overlap.height() > 0.0)) return false;
    }
    for (const path::SubPath& sp : path.subpaths)
        for (const path::Anchor& a : sp.anchors)
            if (rect.contains(a.p)) return true;

    const BezPath elements = path.to_bezpath();
    const Line edges[4] = {
        {{rect.x0, rect.y0}, {rect.x1, rect.y0}},  // top
        {{rect.x1, rect.y0}, {rect.x1, rect.y1}},  // right
        {{rect.x1, rect.y1}, {rect.x0, rect.y1}},  // bottom
        {{rect.x0, rect.y1}, {rect.x0, rect.y0}},  // left
    };
    SegmentWalk walk(elements);
    while (const auto seg = walk.next())
        for (const Line& edge : edges)
            if (!intersect_line(*seg, edge).empty()) return true;

    // Nothing crosses: the rectangle is either wholly inside a closed outline
    // or apart from it. The non-zero rule decides, whatever the path's fill rule.
    if (path.is_closed()) return winding(elements, rect.center()) != 0;
    return false;
}

}  // namespace tarnolite_geom::hit
