#include <algorithm>
#include <cmath>
#include <type_traits>

#include "curve_internal.hpp"
#include "tarnolite/geom/segment.hpp"

namespace tarnolite_geom {
namespace {

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

Point start_point(const PathSeg& seg) {
    return std::visit([](const auto& s) { return s.start(); }, seg);
}

Point end_point(const PathSeg& seg) {
    return std::visit([](const auto& s) { return s.end(); }, seg);
}

Point eval(const PathSeg& seg, double t) {
    return std::visit([t](const auto& s) { return s.eval(t); }, seg);
}

Vec2 deriv_at(const PathSeg& seg, double t) {
    return std::visit(Overloaded{[](const Line& s) { return s.deriv(); },
                                 [t](const QuadBez& s) { return s.deriv_at(t); },
                                 [t](const CubicBez& s) { return s.deriv_at(t); }},
                      seg);
}

PathSeg subsegment(const PathSeg& seg, double t0, double t1) {
    return std::visit([=](const auto& s) { return PathSeg{s.subsegment(t0, t1)}; }, seg);
}

std::pair<PathSeg, PathSeg> split(const PathSeg& seg, double t) {
    return std::visit(
        [t](const auto& s) {
            auto [a, b] = s.split(t);
            return std::pair<PathSeg, PathSeg>{a, b};
        },
        seg);
}

PathSeg reversed(const PathSeg& seg) {
    return std::visit([](const auto& s) { return PathSeg{s.reversed()}; }, seg);
}

double arclen(const PathSeg& seg, double accuracy) {
    return std::visit(Overloaded{[](const Line& s) { return s.arclen(); },
                                 [](const QuadBez& s) { return s.arclen(); },
                                 [accuracy](const CubicBez& s) { return s.arclen(accuracy); }},
                      seg);
}

double inv_arclen(const PathSeg& seg, double s, double accuracy) {
    return std::visit(Overloaded{[s](const Line& l) { return l.inv_arclen(s); },
                                 [s, accuracy](const QuadBez& q) { return q.inv_arclen(s, accuracy); },
                                 [s, accuracy](const CubicBez& c) { return c.inv_arclen(s, accuracy); }},
                      seg);
}

Nearest nearest(const PathSeg& seg, Point p, double accuracy) {
    return std::visit(Overloaded{[p](const Line& s) { return s.nearest(p); },
                                 [p](const QuadBez& s) { return s.nearest(p); },
                                 [p, accuracy](const CubicBez& s) { return s.nearest(p, accuracy); }},
                      seg);
}

Rect bounding_box(const PathSeg& seg) {
    return std::visit([](const auto& s) { return s.bounding_box(); }, seg);
}

double signed_area(const PathSeg& seg) {
    return std::visit([](const auto& s) { return s.signed_area(); }, seg);
}

int winding(const PathSeg& seg, Point p) {
    return std::visit([p](const auto& s) { return s.winding(p); }, seg);
}

LineIntersections intersect_line(const PathSeg& seg, const Line& line) {
    return std::visit([&line](const auto& s) { return s.intersect_line(line); }, seg);
}

PathSeg transformed(const PathSeg& seg, const Affine& m) {
    return std::visit([&m](const auto& s) { return PathSeg{s.transformed(m)}; }, seg);
}

CubicBez to_cubic(const PathSeg& seg) {
    return std::visit(Overloaded{[](const Line& s) {
                                     return CubicBez{s.p0, s.p0.lerp(s.p1, 1.0 / 3.0),
                                                     s.p0.lerp(s.p1, 2.0 / 3.0), s.p1};
                                 },
                                 [](const QuadBez& s) { return s.raise(); },
                                 [](const CubicBez& s) { return s; }},
                      seg);
}

void flatten(const PathSeg& seg, double tolerance, std::vector<Point>& out) {
    detail::flatten_each(seg, tolerance, [&out](Point p) { out.push_back(p); });
}

}  // namespace tarnolite_geom
