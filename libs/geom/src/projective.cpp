#include "tarnolite/geom/projective.hpp"

#include <algorithm>
#include <cmath>

namespace tarnolite_geom::projective {

namespace {

struct Mapped {
    Point image;
    double w = 1.0;
};

std::optional<Mapped> map_point(const std::array<double, 9>& m, Point p) {
    const double x = m[0] * p.x + m[1] * p.y + m[2];
    const double y = m[3] * p.x + m[4] * p.y + m[5];
    const double w = m[6] * p.x + m[7] * p.y + m[8];
    // Written so that a NaN w also fails.
    if (!std::isfinite(x) || !std::isfinite(y) || !(w > HORIZON_EPSILON)) return std::nullopt;
    return Mapped{{x / w, y / w}, w};
}

std::array<double, 9> multiply(const std::array<double, 9>& h, const std::array<double, 9>& g) {
    std::array<double, 9> r{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i * 3 + j] = h[i * 3] * g[j] + h[i * 3 + 1] * g[3 + j] + h[i * 3 + 2] * g[6 + j];
        }
    }
    return r;
}

std::array<double, 9> affine_matrix(const Affine& a) { return {a.a, a.c, a.e, a.b, a.d, a.f, 0.0, 0.0, 1.0}; }

}  // namespace

std::optional<Homography> Homography::from_array(const std::array<double, 9>& entries) {
    for (const double v : entries) {
        if (!std::isfinite(v)) return std::nullopt;
    }
    const Homography h{entries};
    if (!(std::fabs(h.determinant()) > SINGULAR_EPSILON)) return std::nullopt;
    return h;
}

double Homography::determinant() const {
    return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
           m[2] * (m[3] * m[7] - m[4] * m[6]);
}

std::optional<Point> Homography::apply(Point p) const {
    const auto mapped = map_point(m, p);
    if (!mapped) return std::nullopt;
    return mapped->image;
}

std::optional<Homography> Homography::inverse() const {
    const double det = determinant();
    if (!std::isfinite(det) || std::fabs(det) < SINGULAR_EPSILON) return std::nullopt;
    return Homography{{
        (m[4] * m[8] - m[5] * m[7]) / det,
        (m[2] * m[7] - m[1] * m[8]) / det,
        (m[1] * m[5] - m[2] * m[4]) / det,
        (m[5] * m[6] - m[3] * m[8]) / det,
        (m[0] * m[8] - m[2] * m[6]) / det,
        (m[2] * m[3] - m[0] * m[5]) / det,
        (m[3] * m[7] - m[4] * m[6]) / det,
        (m[1] * m[6] - m[0] * m[7]) / det,
        (m[0] * m[4] - m[1] * m[3]) / det,
    }};
}

Homography Homography::then_after(const Homography& g) const { return Homography{multiply(m, g.m)}; }

std::optional<Homography> Homography::conjugated(const Affine& a) const {
    // Affine::inverse refuses |a·d − b·c| < 1e-15 and, unlike a bare
    // comparison, a NaN determinant too.
    const auto inv = a.inverse();
    if (!inv) return std::nullopt;
    return Homography{multiply(multiply(affine_matrix(a), m), affine_matrix(*inv))};
}

std::optional<Rect> Homography::map_rect_bbox(const Rect& r) const {
    const std::array<Point, 4> corners{Point{r.x0, r.y0}, Point{r.x1, r.y0}, Point{r.x1, r.y1},
                                       Point{r.x0, r.y1}};
    std::optional<Rect> box;
    for (const Point c : corners) {
        const auto image = apply(c);
        if (!image) return std::nullopt;
        box = box ? box->union_pt(*image) : Rect{image->x, image->y, image->x, image->y};
    }
    return box;
}

std::optional<Affine> Homography::affine_at(Point p) const {
    const auto mapped = map_point(m, p);
    if (!mapped) return std::nullopt;
    const double px = mapped->image.x, py = mapped->image.y, w = mapped->w;
    Affine t;
    t.a = (m[0] - m[6] * px) / w;
    t.b = (m[3] - m[6] * py) / w;
    t.c = (m[1] - m[7] * px) / w;
    t.d = (m[4] - m[7] * py) / w;
    t.e = px - t.a * p.x - t.c * p.y;
    t.f = py - t.b * p.x - t.d * p.y;
    return t;
}

}  // namespace tarnolite_geom::projective
