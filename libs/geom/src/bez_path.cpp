#include "tarnolite/geom/bez_path.hpp"

#include <algorithm>

#include "curve_internal.hpp"

namespace tarnolite_geom {
namespace {

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// The segment a drawing element adds from `from`; none for move-to and close.
std::optional<PathSeg> drawing_segment(Point from, const PathEl& el) {
    return std::visit(Overloaded{[](const MoveTo&) -> std::optional<PathSeg> { return std::nullopt; },
                                 [&](const LineTo& e) -> std::optional<PathSeg> { return Line{from, e.p}; },
                                 [&](const QuadTo& e) -> std::optional<PathSeg> { return QuadBez{from, e.c, e.p}; },
                                 [&](const CurveTo& e) -> std::optional<PathSeg> {
                                     return CubicBez{from, e.c1, e.c2, e.p};
                                 },
                                 [](const ClosePath&) -> std::optional<PathSeg> { return std::nullopt; }},
                      el);
}

}  // namespace

std::optional<PathSeg> SegmentWalk::next() {
    while (m_index < m_elements.size()) {
        const PathEl& el = m_elements[m_index++];
        if (const auto* m = std::get_if<MoveTo>(&el)) {
            m_start = m_current = m->p;
            continue;
        }
        if (std::holds_alternative<ClosePath>(el)) {
            const Point from = m_current;
            m_current = m_start;
            if (from != m_start) return PathSeg{Line{from, m_start}};
            continue;
        }
        const std::optional<PathSeg> seg = drawing_segment(m_current, el);
        m_current = end_point(*seg);
        return seg;
    }
    return std::nullopt;
}

Rect bounding_box(std::span<const PathEl> elements) {
    SegmentWalk walk(elements);
    std::optional<Rect> box;
    while (const auto seg = walk.next()) {
        const Rect r = bounding_box(*seg);
        box = box ? box->union_with(r) : r;
    }
    return box.value_or(Rect{});
}

double signed_area(std::span<const PathEl> elements) {
    SegmentWalk walk(elements);
    double area = 0.0;
    while (const auto seg = walk.next()) area += signed_area(*seg);
    return area;
}

int winding(std::span<const PathEl> elements, Point p) {
    // The walk closes subpaths only at a close element; an open subpath is
    // closed here by the line from its last point back to its start, which
    // is what a fill of the outline encloses.
    int w = 0;
    Point start, current;
    auto close_subpath = [&] {
        if (current != start) w += Line{current, start}.winding(p);
        current = start;
    };
    for (const PathEl& el : elements) {
        if (const auto* m = std::get_if<MoveTo>(&el)) {
            close_subpath();
            start = current = m->p;
        } else if (std::holds_alternative<ClosePath>(el)) {
            close_subpath();
        } else {
            const PathSeg seg = *drawing_segment(current, el);
            w += winding(seg, p);
            current = end_point(seg);
        }
    }
    close_subpath();
    return w;
}

void flatten(std::span<const PathEl> elements, double tolerance, BezPath& out) {
    Point start, current;
    bool started = false;
    for (const PathEl& el : elements) {
        if (const auto* m = std::get_if<MoveTo>(&el)) {
            out.emplace_back(*m);
            start = current = m->p;
            started = true;
            continue;
        }
        if (std::holds_alternative<ClosePath>(el)) {
            if (started) out.emplace_back(ClosePath{});
            current = start;
            continue;
        }
        if (!started) {
            // Drawing before any move-to starts at the origin, as in the walk.
            out.emplace_back(MoveTo{current});
            started = true;
        }
        const PathSeg seg = *drawing_segment(current, el);
        detail::flatten_each(seg, tolerance, [&out](Point p) { out.emplace_back(LineTo{p}); });
        current = end_point(seg);
    }
}

PathEl transformed(const PathEl& element, const Affine& m) {
    return std::visit(Overloaded{[&](const MoveTo& e) { return PathEl{MoveTo{m * e.p}}; },
                                 [&](const LineTo& e) { return PathEl{LineTo{m * e.p}}; },
                                 [&](const QuadTo& e) { return PathEl{QuadTo{m * e.c, m * e.p}}; },
                                 [&](const CurveTo& e) { return PathEl{CurveTo{m * e.c1, m * e.c2, m * e.p}}; },
                                 [&](const ClosePath&) { return PathEl{ClosePath{}}; }},
                      element);
}

void transform(BezPath& elements, const Affine& m) {
    for (PathEl& el : elements) el = transformed(el, m);
}

}  // namespace tarnolite_geom
