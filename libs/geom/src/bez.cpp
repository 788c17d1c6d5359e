#include "tarnolite/geom/bez.hpp"

namespace tarnolite_geom::bez {

std::vector<PathSeg> segments(std::span<const PathEl> elements) {
    std::vector<PathSeg> out;
    SegmentWalk walk(elements);
    while (const auto seg = walk.next()) out.push_back(*seg);
    return out;
}

std::vector<SubpathRange> subpaths(std::span<const PathEl> elements) {
    std::vector<SubpathRange> out;
    std::size_t start = 0;
    auto end_range = [&](std::size_t end, bool closed) {
        if (end - start >= 2) out.push_back({start, end, closed});
        start = end;
    };
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (std::holds_alternative<MoveTo>(elements[i]) && i > start)
            end_range(i, false);
        else if (std::holds_alternative<ClosePath>(elements[i]))
            end_range(i + 1, true);
    }
    if (start < elements.size()) end_range(elements.size(), false);
    return out;
}

Vec2 tangent(const PathSeg& seg, double t) {
    constexpr double EPS = 1e-9;
    Vec2 d;
    if (const auto* l = std::get_if<Line>(&seg)) {
        d = l->p1 - l->p0;
    } else if (const auto* q = std::get_if<QuadBez>(&seg)) {
        d = q->deriv_at(t);
        if (d.hypot() <= EPS) d = q->p2 - q->p0;
    } else {
        const auto& c = std::get<CubicBez>(seg);
        d = c.deriv_at(t);
        // Where the derivative vanishes (a retracted handle at an end, a
        // cusp), the direction toward the next distinct control point.
        if (d.hypot() <= EPS) d = t < 0.5 ? c.p2 - c.p0 : c.p3 - c.p1;
        if (d.hypot() <= EPS) d = c.p3 - c.p0;
        if (d.hypot() <= EPS) d = {};
    }
    return d.normalized();
}

bool kink(const PathSeg& a, const PathSeg& b) { return tangent(a, 1.0).dot(tangent(b, 0.0)) < 0.9998; }

}  // namespace tarnolite_geom::bez
